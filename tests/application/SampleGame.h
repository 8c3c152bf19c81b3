#pragma once
// The sample game started by its own scripts and data in a sandbox, with game time advanced in
// exact steps and the mouse driven through the platform's own event handling.

#include "FrameScript.h"
#include "RunningGame.h"
#include "support/Pixels.h"
#include "support/SdlEvents.h"

#include "EntityManager/EntityManager.h"
#include "host/video/TheoraVideoManager.h"
#include "platform/PGEHost.h"
#include "platform/ResourceFiles.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// Every entry below the sample's script folder, named as the game's dofile asks for it.
inline std::vector<testsupport::ScriptEntry> SampleScripts() {
    namespace fs = std::filesystem;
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
class SampleGame : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        sandbox.display.SetModes({{1024, 768}});
        sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\nWidescreen=0\n");
        sandbox.WritePlayer();
        for (const char* folder : {"Data", "Sounds"})
            fs::copy(fs::path(PELORIN_SAMPLE_DIR) / folder, sandbox.WorkDir() / folder, fs::copy_options::recursive);
        ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
        Prepare();
        sandbox.WriteScripts(SampleScripts());
        Start();
    }

    void TearDown() override {
        app.reset();
        ResourceFiles::SetAppFolderForTests("");
    }

    // Runs once the working directory holds the game's data, before the game starts.
    virtual void Prepare() {}

    // Constructs and initialises the game; the first script runs once a process, so an
    // earlier game (or test) may have run another one.
    void Start() {
        app = std::make_unique<GameApplication>();
        ResetGameScripts();
        RunLua(ReadFile(std::filesystem::path(PELORIN_SAMPLE_DIR) / "Scripts" / "Data" / "Scripts" / "InitGame.lua"));
        ASSERT_TRUE(app->Init());
    }

    // The game ends and starts again in the same folders, as the player's next run.
    void Restart() {
        app.reset();
        Start();
    }

    PGE* Pge() const { return app->GetPge(); }
    std::string Log() const { return sandbox.Log(); }

    // Game time for the entities and the game timer, in steps exact in binary. While a clip
    // plays, steps of at most 0.125 s: decoding on this thread keeps up with the clock only
    // while a step (or two, while the video catches up) spans no more than its 8 frames ahead.
    void Advance(float seconds, float step = 0.25f) {
        for (float t = 0; t < seconds; t += step) {
            app->GetEntityManager()->Update(step);
            Tick(*app, step);
        }
    }

    // A click away from everything the menu will show.
    void SkipIntro() {
        Click(100, 100);
        ASSERT_TRUE(IsNilGlobal("IntroVideo")) << Log();
    }

    // From the start to the menu standing whole: the intro skipped, the title built, the
    // menu's fade done.
    void OpenMenu() {
        SkipIntro();
        Advance(5.0f);
        ASSERT_EQ(Eval("MenuRoot ~= nil and MenuRoot:GetOpacity()"), "1") << Log();
        RunLoopFrame(*Pge());
    }

    // A press of the button (the left one unless another is named) at (x0, y), a move to
    // (x1, y) and the release there, one frame each, through the platform's own event handling.
    void Drag(int x0, int x1, int y, std::uint8_t button = SDL_BUTTON_LEFT) {
        pointer.Move(x0, y);
        RunLoopFrame(*Pge());
        pointer.Button(button, true);
        RunLoopFrame(*Pge());
        pointer.Move(x1, y);
        RunLoopFrame(*Pge());
        pointer.Button(button, false);
        RunLoopFrame(*Pge());
    }

    void Click(int x, int y, std::uint8_t button = SDL_BUTTON_LEFT) { Drag(x, x, y, button); }

    // The frame as the game draws it now.
    testsupport::Image Frame() {
        CallPlatform(*app, PGE_RENDERFUNC);
        testsupport::Image frame;
        EXPECT_TRUE(pgeHost()->ReadBackBuffer(frame.width, frame.height, frame.bgra));
        return frame;
    }

    // The value of a script expression, as text.
    std::string Eval(const std::string& expression) {
        RunLua("evaluated = tostring(" + expression + ")");
        return GlobalAs<std::string>("evaluated").value_or("(no value)");
    }

    // No script failed and nothing was wrong on the whole road.
    void ExpectCleanLog() {
        const std::string log = Log();
        EXPECT_EQ(Count(log, "Lua error: "), 0u) << log;
        EXPECT_EQ(Count(log, "Error: "), 0u) << log;
        EXPECT_EQ(Count(log, "Warning: "), 0u) << log;
        EXPECT_EQ(Count(log, "NO STR"), 0u) << log;
    }

    AppSandbox sandbox;
    // Decodes on the game's own thread, so that the clips keep to game time, not to the
    // machine's speed. The game's videos find it as the running manager.
    host::TheoraVideoManager videoKit{0};
    std::unique_ptr<GameApplication> app;
    WindowPointer pointer;
};

} // namespace apptest
