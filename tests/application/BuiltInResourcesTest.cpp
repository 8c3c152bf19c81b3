// The engine's built-in resource script: what it declares, and the start-up that parses it
// and loads its cursors.
#include "AppSandbox.h"
#include "RunningGame.h"

#include "application/BuiltInResourceScript.h"
#include "application/GameApplication.h"
#include "platform/PGE.h"
#include "platform/ResourceFiles.h"
#include "platform/ResourceScriptTokenizer.h"
#include "platform/pgeAnimation.h"
#include "platform/pgeResourceManager.h"
#include "platform/resdesc/RAnimation.h"
#include "platform/resdesc/RTexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace apptest;

namespace {

using T = ResourceScriptTokenizer;

// Left is included here, although the script declares it apart from the other seven, because its
// resulting values follow the same pattern.
const std::vector<std::string> kDirections = {"Left", "Right", "Up", "Down", "LeftUp", "LeftDown", "RightDown", "RightUp"};

// The script's declarations at the top level, each as its words up to its opening brace,
// such as "Animation CursorLeft : CursorDirection".
std::vector<std::string> Declarations(std::string_view script) {
    std::vector<std::string> declarations;
    T tokens(script, "built-in");
    std::string words;
    int depth = 0;
    // Only words at depth zero are gathered, so a block's contents never reach the result. For
    // "Animation CursorLeft : CursorDirection {" the four tokens are joined by single spaces and
    // stored when the brace arrives.
    for (tokens.Next(); tokens.Kind() != T::kEnd; tokens.Next()) {
        if (tokens.Kind() == T::kOpenBrace) {
            // The depth is tested before it is raised, so only an outermost brace stores a
            // declaration; a nested one just deepens the count.
            if (depth++ == 0)
                declarations.push_back(words);
            words.clear();
        } else if (tokens.Kind() == T::kCloseBrace) {
            --depth;
        } else if (depth == 0) {
            words += (words.empty() ? "" : " ") + tokens.Text();
        }
    }
    // Words are stored only at an opening brace, so a trailing declaration without a block would
    // otherwise vanish from the result unnoticed.
    EXPECT_EQ(words, "") << "words after the last declaration";
    return declarations;
}

// The comment lines of the script, in order.
std::vector<std::string> Comments(std::string_view script) {
    std::vector<std::string> comments;
    std::string line;
    for (char c : script) {
        // The script's view includes its closing zero byte, which therefore ends a last line that
        // has no newline. Text followed by neither is dropped.
        if (c == '\n' || c == '\0') {
            // Only a semicolon in the first column counts; an indented comment, or one after code
            // on the same line, is not collected.
            if (!line.empty() && line[0] == ';')
                comments.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return comments;
}

// The script is the engine's alone: a game's own looks and fonts come from its pictures and
// files, so nothing of one game is inherited by every other.
TEST(BuiltInResourceScript, HoldsTheEnginesResourcesAndNothingElse) {
    // Kept in script order and compared as a whole, so an added, removed or moved declaration
    // fails the test. A colon marks an animation that inherits from the one named after it.
    std::vector<std::string> expected = {
        "Texture PGEParticles",
        "Sprite ZoneHighlightParticle",
        "Sprite HintNewParticle",
        "Texture CursorDefault",
        "Animation CursorDefault",
        "Texture CursorActive",
        "Animation CursorActive",
        "Animation CursorTool",
        "Texture CursorGlass",
        "Animation CursorGlass",
        "Texture CursorLeft",
        "Animation CursorDirection",
        "Animation CursorLeft : CursorDirection",
    };
    // Left is not in this list because CursorDirection stands between its texture and its
    // animation; the other seven have the two side by side.
    for (const std::string& direction : {"Right", "Up", "Down", "LeftUp", "LeftDown", "RightDown", "RightUp"}) {
        expected.push_back("Texture Cursor" + direction);
        expected.push_back("Animation Cursor" + direction + " : CursorDirection");
    }
    const std::string_view script = PelorinEngine::BuiltInResourceScript();
    EXPECT_EQ(Declarations(script), expected);
    EXPECT_EQ(Comments(script), (std::vector<std::string>{";Particles", ";ALPHABLEND", ";COLORADD", ";COLORMUL", ";Cursors"}));
    // Eleven characters: the semicolon, the nine letters of the word and the newline, so nothing
    // precedes the first comment.
    EXPECT_EQ(script.substr(0, 11), ";Particles\n");
    // The terminating zero is part of the view's size, and so of the length handed to ChangeScript
    // in the next test.
    EXPECT_EQ(script.back(), '\0');
}

TEST(BuiltInResourceScript, DeclaresTheParticleSpritesAndTheCursors) {
    PGE* pge = pgeCreate();
    pgeResourceManager manager;
    const std::string_view script = PelorinEngine::BuiltInResourceScript();
    testsupport::TempDir dir;
    auto& log = PelorinEngine::CLogWriter::GetInstance();
    log.SetPath(dir / "Log.txt");
    log.WriteHeader();
    // The header is written first and its size noted, so that any growth of the log during the
    // parse must be a parser message. The check that it is above zero shows that the log really is
    // being written.
    const size_t header = ReadFile(dir / "Log.txt").size();
    ASSERT_GT(header, 0u);
    manager.ChangeScript(script.data(), static_cast<uint32_t>(script.size()));
    log.SetPath("");
    EXPECT_EQ(ReadFile(dir / "Log.txt").size(), header) << "the script parses without a message";

    // A missing resource is reported by name and default parameters are returned, so the remaining
    // checks still run instead of reading through a null pointer.
    const auto params = [&](int kind, const std::string& name) {
        const ResDesc* descriptor = manager.Find(kind, name);
        EXPECT_NE(descriptor, nullptr) << name;
        return descriptor ? descriptor->Params() : ResourceParams{};
    };
    EXPECT_EQ(params(T::kTexture, "PGEParticles").filename, "Data\\Textures\\General\\particles.png");
    EXPECT_EQ(params(T::kTexture, "PGEParticles").resgroup, 201);
    for (const char* sprite : {"ZoneHighlightParticle", "HintNewParticle"}) {
        const ResourceParams p = params(T::kSprite, sprite);
        EXPECT_EQ(p.texture, "PGEParticles");
        // The order is x, y, width, height, then the hot spot. The hot spot (16, 16) is the middle
        // of the 32 by 32 rectangle.
        EXPECT_EQ((std::vector<float>{p.rectX, p.rectY, p.rectW, p.rectH, p.hotX, p.hotY}),
                  (std::vector<float>{96, 0, 32, 32, 16, 16}));
        EXPECT_EQ(p.blend, 3);
        EXPECT_EQ(p.resgroup, 201);
    }

    // The expected values of one cursor. An empty file means that the cursor draws from a texture
    // declared for another one, so no picture name is checked for it.
    struct Cursor {
        std::string name, texture, file;
        std::vector<float> rectAndHotSpot;
        int frames;
        float fps;
    };
    // CursorTool starts at (210, 70) on the hand's sheet of 70 by 70 cells: 210 / 70 = 3 and 70 /
    // 70 = 1, so it is the fourth cell of the second row.
    std::vector<Cursor> cursors = {
        {"CursorDefault", "CursorDefault", "Arrow.png", {0, 0, 60, 60, 4, 4}, 1, 1},
        {"CursorActive", "CursorActive", "Hand.png", {0, 0, 70, 70, 22, 22}, 48, 24},
        {"CursorTool", "CursorActive", "", {210, 70, 70, 70, 22, 22}, 1, 1},
        {"CursorGlass", "CursorGlass", "MagnifyingGlass.png", {0, 0, 80, 80, 22, 22}, 29, 12},
        {"CursorDirection", "CursorLeft", "", {0, 0, 68, 68, 34, 34}, 1, 1},
    };
    // Each direction must end up with the base's rectangle, hot spot and timing but its own
    // texture, which shows that inheritance copies the values and lets the texture be replaced.
    for (const std::string& direction : kDirections)
        cursors.push_back({"Cursor" + direction, "Cursor" + direction, direction + ".png", {0, 0, 68, 68, 34, 34}, 1, 1});
    for (const Cursor& cursor : cursors) {
        SCOPED_TRACE(cursor.name);
        const ResourceParams p = params(T::kAnimation, cursor.name);
        EXPECT_EQ(p.texture, cursor.texture);
        EXPECT_EQ((std::vector<float>{p.rectX, p.rectY, p.rectW, p.rectH, p.hotX, p.hotY}), cursor.rectAndHotSpot);
        EXPECT_EQ(p.frames, cursor.frames);
        EXPECT_EQ(p.fps, cursor.fps);
        EXPECT_EQ(p.mode, 4);
        EXPECT_EQ(p.blend, 2);
        EXPECT_EQ(p.resgroup, 1);
        if (!cursor.file.empty()) {
            EXPECT_EQ(params(T::kTexture, cursor.texture).filename, "Data\\Textures\\Cursors\\" + cursor.file);
            EXPECT_EQ(params(T::kTexture, cursor.texture).resgroup, 1);
        }
    }
    pge->Release();
}

// Starts no application itself: each test makes its own, so it can first change the copied data,
// as the missing picture test does. The sandbox is a member and outlives TearDown, so the folder
// still exists when the setting that points to it is cleared.
class BuiltInResourcesStartup : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.display.SetModes({{1024, 768}});
        // The sample game's data as loose files.
        std::filesystem::copy(std::filesystem::path(PELORIN_SAMPLE_DIR) / "Data", sandbox.WorkDir() / "Data",
                              std::filesystem::copy_options::recursive);
        ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
    }
    void TearDown() override { ResourceFiles::SetAppFolderForTests(""); }

    // Looks the texture up through Find, which does not load it, so the start-up's work can be
    // observed without altering it. Zero stands for both an undeclared name and a texture that is
    // not loaded.
    static pgeTexture Loaded(pgeResourceManager& manager, const std::string& name) {
        const auto* texture = static_cast<const RTexture*>(manager.Find(T::kTexture, name));
        return texture ? texture->Texture() : 0;
    }

    AppSandbox sandbox;
};

TEST_F(BuiltInResourcesStartup, StartUpLoadsEveryCursorAndLeavesTheParticlesForLater) {
    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    pgeResourceManager* manager = app->GetResourceManager();
    ASSERT_NE(manager, nullptr);
    for (const char* name : {"CursorDefault", "CursorActive", "CursorGlass"})
        EXPECT_NE(Loaded(*manager, name), 0u) << name;
    for (const std::string& direction : kDirections)
        EXPECT_NE(Loaded(*manager, "Cursor" + direction), 0u) << direction;
    // This has to be checked before the sprite requests further down, because the first of them
    // loads the particle texture.
    EXPECT_EQ(Loaded(*manager, "PGEParticles"), 0u);
    // Every cursor animation was made by the start-up, not by a later request.
    std::vector<std::string> animations = {"CursorDefault", "CursorActive", "CursorTool", "CursorGlass", "CursorDirection"};
    for (const std::string& direction : kDirections)
        animations.push_back("Cursor" + direction);
    for (const std::string& name : animations) {
        // The descriptor is read directly, ahead of the GetAnimation calls below, so that a
        // request cannot create the very object being checked.
        const auto* animation = static_cast<const RAnimation*>(manager->Find(T::kAnimation, name));
        ASSERT_NE(animation, nullptr) << name;
        EXPECT_NE(animation->Animation(), nullptr) << name;
    }

    pgeAnimation* left = manager->GetAnimation("CursorLeft");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetTexture(), Loaded(*manager, "CursorLeft"));
    EXPECT_EQ(left->GetFrames(), 1);
    // The hot spot comes from CursorDirection, so the inherited value has reached the finished
    // animation and not just its description.
    EXPECT_EQ(left->GetHotX(), 34.0f);
    // The tool cursor is one frame of the hand's sheet.
    EXPECT_EQ(manager->GetAnimation("CursorTool")->GetTexture(), Loaded(*manager, "CursorActive"));

    // Asking for one sprite brings in the texture it is cut from. The second sprite must then
    // report the same handle, not a second copy of the picture.
    ASSERT_NE(manager->GetSprite("ZoneHighlightParticle"), nullptr);
    const pgeTexture particles = Loaded(*manager, "PGEParticles");
    EXPECT_NE(particles, 0u);
    EXPECT_EQ(manager->GetSprite("HintNewParticle")->GetTexture(), particles);

    const std::string log = sandbox.Log();
    EXPECT_EQ(Count(log, "Can't load resource"), 0u) << log;
    EXPECT_EQ(Count(log, "Error: "), 0u) << log;
    app.reset();
    // The log is read again here because these entries are written while the application is being
    // destroyed, after the earlier copy was taken.
    EXPECT_EQ(FirstOutOfOrder(sandbox.Log(), {"Info: EntityManager is destroyed: ", "Info: ResourceManager is destroyed.",
                                              "Info: Graphic engine is shutdown."}),
              "");
}

// The game's fonts are files of its own; none is the resource "Main" that list boxes measure
// their rows by, so a new list box has rows of 35 and the game sets its own.
TEST_F(BuiltInResourcesStartup, AListBoxOfTheStartedGameHasRowsOf35) {
    // The font file must be present, or the null font below would prove only that the data is
    // missing, not that a file's name declares no resource.
    ASSERT_TRUE(std::filesystem::exists(sandbox.WorkDir() / "Data" / "Fonts" / "Main.fnt"));
    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    EXPECT_EQ(app->GetResourceManager()->GetFont("Main"), nullptr);
    RunLua("rows = CreateListBoxEntityEx('rows', nil):GetLineHeight()");
    EXPECT_EQ(GlobalAs<float>("rows"), 35.0f) << sandbox.Log();
    app.reset();
}

TEST_F(BuiltInResourcesStartup, AMissingCursorPictureIsLoggedAndTheGameStillStarts) {
    // Removed from the sandbox's copy, leaving the sample game whole, and before Init, since the
    // start-up is what loads the cursors.
    std::filesystem::remove(sandbox.WorkDir() / "Data" / "Textures" / "Cursors" / "Hand.png");
    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    const std::string log = sandbox.Log();
    // Once only, although CursorActive and CursorTool both draw from this texture.
    EXPECT_EQ(Count(log, "Info: Can't load resource: Data\\Textures\\Cursors\\Hand.png"), 1u) << log;
    EXPECT_EQ(Count(log, "Error: "), 0u) << log;
    // The failed load falls between the two script calls, so the cursors are loaded after the game
    // has declared its resources and before it starts.
    EXPECT_EQ(FirstOutOfOrder(log, {"Info: Lua: InitResources", "Info: Can't load resource: Data\\Textures\\Cursors\\Hand.png",
                                    "Info: Lua: StartApplication"}),
              "");
    // The cursor is still there, without its picture.
    ASSERT_NE(app->GetResourceManager()->GetAnimation("CursorActive"), nullptr);
    // A zero texture handle marks the absent picture; the animation object itself exists, so
    // callers need not handle a null cursor here.
    EXPECT_EQ(app->GetResourceManager()->GetAnimation("CursorActive")->GetTexture(), 0u);
    app.reset();
}

} // namespace
