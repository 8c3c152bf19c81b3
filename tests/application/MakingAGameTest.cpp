// The guide to making a game: the room it describes is taken out of the page itself, laid out
// by the page's build script with the real content tools, started, and played to its end with
// the mouse. A page that drifts from the engine fails here.

#include "FrameScript.h"
#include "RunningGame.h"
#include "support/EnvironmentOverride.h"
#include "support/RunProgram.h"

#include "EntityManager/EntityManager.h"
#include "platform/ResourceFiles.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

// The page's fenced blocks whose opening line names a file ("```lua file=a/b.lua"), by file.
std::map<std::string, std::string> FileBlocks(const std::string& page) {
    std::map<std::string, std::string> blocks;
    std::istringstream lines(page);
    std::string line, file, text;
    bool inBlock = false;
    while (std::getline(lines, line)) {
        if (line.rfind("```", 0) == 0) {
            if (inBlock) {
                if (!file.empty())
                    blocks[file] = text;
                inBlock = false;
                continue;
            }
            inBlock = true;
            text.clear();
            const std::size_t at = line.find(" file=");
            file = at == std::string::npos ? "" : line.substr(at + 6);
            continue;
        }
        if (inBlock)
            text += line + "\n";
    }
    return blocks;
}

// Where the room is clicked: its key, placed at the middle of the scene's upper part.
constexpr int kKeyX = 512, kKeyY = 400;

class MakingAGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.display.SetModes({{1024, 768}});
        const std::map<std::string, std::string> blocks = FileBlocks(ReadFile(PELORIN_GUIDE));
        ASSERT_EQ(blocks.count("build-room.sh"), 1u) << "the guide has no build script";
        for (const auto& [file, text] : blocks)
            WriteFile(workshop_.Path() / file, text);

        // The build script as a reader runs it: the tools on the PATH, the repository and the
        // engine's shipped folder named.
        testsupport::EnvironmentOverride env;
        const char* path = std::getenv("PATH");
        env.Set("PATH", fs::path(PELORIN_PACK_TOOL).parent_path().string() + ":" +
                            fs::path(PELORIN_SCRIPTPACK_TOOL).parent_path().string() + ":" + (path ? path : ""));
        env.Set("PELORIN", fs::path(PELORIN_SAMPLE_DIR).parent_path().string());
        env.Set("ENGINE", PELORIN_SHIPPED_GAME_DIR);
        const auto [code, output] = testsupport::RunProgram(
            {"bash", "-c", "cd \"$0\" && bash build-room.sh", workshop_.Path().string()}, workshop_ / "build.log");
        ASSERT_EQ(code, 0) << output;
        const fs::path room = workshop_.Path() / "room";
        ASSERT_TRUE(fs::exists(room / "Wyldmere"));

        // This process stands in for the program, in a copy of the room's folder.
        for (const auto& entry : fs::directory_iterator(room))
            if (entry.path().filename() != "Wyldmere")
                fs::copy(entry.path(), sandbox.WorkDir() / entry.path().filename(),
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());

        app = std::make_unique<GameApplication>();
        ResetGameScripts();
        // The tests' stand-ins for the engine's calls go: the room's first script must bring
        // every one of them.
        RunLua("for _, name in ipairs({'RegisterConsoleCommands', 'InitResources', 'StartApplication', "
               "'PerformExit', 'AppFocusLost', 'AppFocusGain', 'FullScreenChange', 'WideScreenChange', "
               "'DisplayMessage'}) do _G[name] = nil end");
        RunLua("dofile('Data/Scripts/InitGame.lua')");
        ASSERT_TRUE(app->Init()) << Log();
    }

    void TearDown() override {
        app.reset();
        ResourceFiles::SetAppFolderForTests("");
    }

    std::string Log() const { return sandbox.Log(); }

    void Advance(float seconds, float step = 0.25f) {
        for (float t = 0; t < seconds; t += step) {
            app->GetEntityManager()->Update(step);
            Tick(*app, step);
        }
    }

    // A press and a release at (x, y), one loop pass each, through the platform's events.
    void Click(int x, int y) {
        pointer.Move(x, y);
        RunLoopFrame(*app->GetPge());
        pointer.Button(SDL_BUTTON_LEFT, true);
        RunLoopFrame(*app->GetPge());
        pointer.Button(SDL_BUTTON_LEFT, false);
        RunLoopFrame(*app->GetPge());
    }

    std::string Eval(const std::string& expression) {
        RunLua("evaluated = tostring(" + expression + ")");
        return GlobalAs<std::string>("evaluated").value_or("(no value)");
    }

    AppSandbox sandbox;
    testsupport::TempDir workshop_;
    std::unique_ptr<GameApplication> app;
    WindowPointer pointer;
};

TEST_F(MakingAGameTest, TheGuidesRoomIsPackedPlayedToItsEndAndLogsNoError) {
    // The level stands, its key on the play field and its task on the panel.
    Advance(1.0f);
    ASSERT_EQ(Eval("play_field ~= nil and play_field:HasObject('Key')"), "true") << Log();
    EXPECT_EQ(Eval("play_field:GetLevelScreen():GetNTasks()"), "1");
    EXPECT_EQ(Eval("play_field:GetLevelScreen():GetPanel():HasObject('panel_bottom')"), "true");

    // A click on bare scene finds nothing; the key, clicked, flies to the panel and the level
    // ends with the game.
    Click(200, 150);
    EXPECT_EQ(Eval("play_field:GetLevelScreen():HasTaskObjects()"), "true");
    Click(kKeyX, kKeyY);
    EXPECT_EQ(Eval("play_field:GetLevelScreen():HasTaskObjects()"), "false") << Log();
    Advance(2.5f);
    RunLoopFrame(*app->GetPge());
    EXPECT_TRUE(app->IsQuitting());
    EXPECT_EQ(Eval("play_field"), "nil");

    const std::string log = Log();
    EXPECT_EQ(FirstOutOfOrder(log, {"Info: Lua: Room: started", "Info: Lua: Room: TASK_KEY is on the panel",
                                    "Info: Lua: Room: everything is found", "Info: Lua: Room: closing"}),
              "")
        << log;
    EXPECT_EQ(CountEntries(log, "Info: Lua: Room: the level is over"), 1u) << log;
    for (const char* fault : {"Lua error", "Error: ", "Warning: ", "NO STR"})
        EXPECT_EQ(Count(log, fault), 0u) << fault << "\n" << log;
}

} // namespace
