// The sample game's own scripts and data in the running engine: its fonts load whole, the title
// gives way to the main menu once it has built itself up, and the menu's buttons answer real
// clicks.

#include "RunningGame.h"
#include "support/SdlEvents.h"

#include "EntityManager/EntityManager.h"
#include "platform/PGEHost.h"
#include "platform/ResourceFiles.h"
#include "platform/pgeFont.h"
#include "platform/pgeResourceManager.h"
#include "resources/ResourceManager.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

// The menu's buttons, top to bottom, as "name=title@x,y", and the player's name below "|".
constexpr const char* kDescribeMenu = R"(
    local parts = {}
    for _, b in ipairs(MenuButtons) do
        parts[#parts + 1] = string.format('%s=%s@%d,%d', b:GetName(), b:GetTitle(), b:GetX(), b:GetY())
    end
    menu = table.concat(parts, ' ') .. '|' .. MenuPlayerName:GetText()
)";

// Every entry below the sample's script folder, named as the game's dofile asks for it.
std::vector<testsupport::ScriptEntry> SampleScripts() {
    const fs::path root = fs::path(PELORIN_SAMPLE_DIR) / "Scripts";
    std::vector<testsupport::ScriptEntry> entries;
    for (const auto& file : fs::recursive_directory_iterator(root)) {
        if (!file.is_regular_file())
            continue;
        fs::path name = fs::relative(file.path(), root);
        name.replace_extension(".asc");
        entries.push_back({name.generic_string(), ReadFile(file.path())});
    }
    return entries;
}

// The sample game started by its own scripts in a window of the design size, for a returning
// player, "tester".
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.display.SetModes({{1024, 768}});
        sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\nWidescreen=0\n");
        sandbox.WritePlayer();
        for (const char* folder : {"Data", "Sounds"})
            fs::copy(fs::path(PELORIN_SAMPLE_DIR) / folder, sandbox.WorkDir() / folder, fs::copy_options::recursive);
        ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
        sandbox.WriteScripts(SampleScripts());
        app = std::make_unique<GameApplication>();
        ResetGameScripts();
        // The first script runs once a process; an earlier test may have run another one.
        RunLua(ReadFile(fs::path(PELORIN_SAMPLE_DIR) / "Scripts" / "Data" / "Scripts" / "InitGame.lua"));
        ASSERT_TRUE(app->Init());
    }

    void TearDown() override {
        app.reset();
        ResourceFiles::SetAppFolderForTests("");
    }

    PGE* Pge() const { return app->GetPge(); }
    std::string Log() const { return sandbox.Log(); }

    // Game time for the entities and the game timer, in steps exact in binary.
    void Advance(float seconds) {
        for (float t = 0; t < seconds; t += 0.25f) {
            app->GetEntityManager()->Update(0.25f);
            Tick(*app, 0.25f);
        }
    }

    std::string Menu() {
        RunLua(kDescribeMenu);
        return GlobalAs<std::string>("menu").value_or("(no menu)");
    }

    // A click through the platform's own event handling: over, down, up, one frame each.
    void Click(int x, int y) {
        const std::uint32_t window = pgeHost()->GetWindow().Id();
        testsupport::PushMotion(window, x, y);
        RunLoopFrame(*Pge());
        testsupport::PushButton(window, SDL_BUTTON_LEFT, true, x, y);
        RunLoopFrame(*Pge());
        testsupport::PushButton(window, SDL_BUTTON_LEFT, false, x, y);
        RunLoopFrame(*Pge());
    }

    AppSandbox sandbox;
    std::unique_ptr<GameApplication> app;
};

TEST_F(MainMenuTest, BothFontsHoldEveryPrintableCharacterOnTheirPage) {
    const struct {
        const char* resource;
        const char* file;
        float lineHeight;
    } fonts[] = {
        {"Main", "Data/Fonts/Main.fnt", 32},
        {"Small", "Data/Fonts/Small.fnt", 20},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.file);
        // The resource script's font and the cache's, which text entities draw with.
        const PelorinEngine::CResourceManager::FontPointer cached =
            PelorinEngine::CResourceManager::GetInstance().GetFont(f.file);
        for (pgeFont* font : {app->GetResourceManager()->GetFont(f.resource), cached.Get()}) {
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->GetHeight(), f.lineHeight);
            ASSERT_EQ(font->GetPages().size(), 1u);
            const pgeTexture page = font->GetPages()[0];
            ASSERT_NE(page, 0u);
            const float pageW = static_cast<float>(Pge()->Texture_GetWidth(page, true));
            const float pageH = static_cast<float>(Pge()->Texture_GetHeight(page, true));
            int glyphs = 0;
            for (uint32_t code = 0; code < 256; ++code) {
                const pgeFont::CharData* glyph = font->GetGlyph(code);
                if (!glyph)
                    continue;
                ++glyphs;
                EXPECT_TRUE(code >= 32 && code <= 126) << code;
                float x, y, w, h;
                glyph->sprite->GetTextureRect(&x, &y, &w, &h);
                EXPECT_EQ(glyph->sprite->GetTexture(), page) << code;
                EXPECT_GT(w, 0.0f) << code;
                EXPECT_EQ(h, f.lineHeight) << code;
                EXPECT_LE(x + w, pageW) << code;
                EXPECT_LE(y + h, pageH) << code;
            }
            EXPECT_EQ(glyphs, 95);
            // Narrow letters take less room than wide ones: the advances follow the ink.
            EXPECT_LT(font->GetStringWidthNarrow("iiii"), font->GetStringWidthNarrow("WWWW"));
        }
    }
}

TEST_F(MainMenuTest, TheTitleGivesWayToTheMenuWithThePlayersName) {
    EXPECT_TRUE(IsNilGlobal("MenuRoot"));
    // The title takes 3.5 seconds from the frame that adopts it.
    Advance(3.25f);
    EXPECT_TRUE(IsNilGlobal("MenuRoot")) << "the title is still building itself up";
    Advance(0.75f);
    ASSERT_FALSE(IsNilGlobal("MenuRoot")) << Log();
    EXPECT_EQ(Menu(), "Play=Play@848,470 Options=Options@848,555 Quit=Quit@848,640|tester");

    // The captions and the texts are drawn in the menu's fonts, which every size finds.
    RunLua(R"(
        heights = {}
        for _, b in ipairs(MenuButtons) do heights[#heights + 1] = b:GetCaption():GetHeight() end
        heights[#heights + 1] = MenuPlayerName:GetHeight()
        heights = table.concat(heights, ' ')
    )");
    EXPECT_EQ(GlobalAs<std::string>("heights"), "32 32 32 32");
    // The menu fades in in eight short steps of the game timer.
    Advance(4.0f);
    RunLua("opacity = MenuRoot:GetOpacity()");
    EXPECT_EQ(GlobalAs<float>("opacity"), 1.0f);

    const std::string log = Log();
    EXPECT_EQ(CountEntries(log, "Info: Lua: The main menu is shown."), 1u) << log;
    EXPECT_EQ(Count(log, "NO STR"), 0u) << log;
    EXPECT_EQ(Count(log, "Error: "), 0u) << log;
    EXPECT_EQ(Count(log, "Warning: "), 0u) << log;
}

TEST_F(MainMenuTest, ClicksOnTheButtonsRunTheirActionsAndQuitEndsTheGame) {
    Advance(4.0f);
    ASSERT_FALSE(IsNilGlobal("MenuButtons"));
    RunLoopFrame(*Pge());  // the menu's entities join the scene

    const struct {
        int y;
        const char* line;
    } clicks[] = {
        {470, "Info: Lua: Menu: Play."},
        {555, "Info: Lua: Menu: Options."},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.line);
        Click(848 - 100, c.y + 20);
        EXPECT_EQ(CountEntries(Log(), c.line), 1u) << Log();
        EXPECT_FALSE(app->IsQuitting());
    }
    // Hovering lights the caption and turns the cursor into the hand.
    RunLua("hovered = MenuButtons[2]:IsMouseOver() and MenuUnderMouse()");
    EXPECT_EQ(GlobalAs<bool>("hovered"), true);

    // A click between the planks does nothing.
    Click(848, 512);
    EXPECT_EQ(Count(Log(), "Info: Lua: Menu: "), 2u) << Log();
    Click(848, 640);
    EXPECT_TRUE(app->IsQuitting());
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: Menu: Play.", "Info: Lua: Menu: Options.", "Info: Lua: Menu: Quit.",
                                      "Info: Lua: Wyldmere: Grimhallow is closing."}),
              "");
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Menu: Quit."), 1u);
}

} // namespace
