#pragma once
// The sample game started by its own scripts and data in a sandbox, with game time advanced in
// exact steps and the mouse driven through the platform's own event handling.

#include "FrameScript.h"
#include "RunningGame.h"
#include "support/Pixels.h"
#include "support/SdlEvents.h"
#include "support/Text.h"

#include "EntityManager/EntityManager.h"
#include "application/GameManager.h"
#include "host/video/TheoraVideoManager.h"
#include "platform/PGEHost.h"
#include "platform/ResourceFiles.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

// Where the screens' controls stand (the panel's middle is 848, 510). Plank buttons are
// clicked left of their captions.
constexpr int kButtonX = 748;
constexpr int kMenuPlayY = 475, kMenuPlayersY = 525 + 15, kMenuOptionsY = 595 + 15, kMenuQuitY = 665;
constexpr int kBackY = 666 + 10, kOkY = 674 + 10;
// The sliders' tracks run from x 798 to 978 with a knob of 20: a value v puts the knob's
// middle at 808 + 160 v. Sound, music and voice stand at these heights.
constexpr int kSliderLeft = 808, kSliderSpan = 160;
constexpr int kSoundY = 440, kMusicY = 484, kVoiceY = 528;
// The check boxes: full screen, then the drawn cursor.
constexpr int kBoxX = 730, kFullScreenY = 574, kCustomCursorY = 612;
// The players' list: rows of 26 from y 420; the name field; the short buttons.
constexpr int kListRow0 = 433, kRowStep = 26;
constexpr int kFieldX = 848, kFieldY = 578, kCreateX = 784, kDeleteX = 912, kShortButtonY = 626;
// A message board's short buttons: OK alone in the middle, or Yes and No side by side.
constexpr int kDialogY = 590, kDialogOkX = 830, kDialogYesX = 760, kDialogNoX = 900;
// What Quit asks.
constexpr const char* kQuitQuestion = "Leave Wyldmere and return to the desktop?";
// In the level: the inventory's slot and the hint button on the panel; the short plank back
// to the menu in the top right corner.
constexpr int kSlotX = 56, kSlotY = 718;
constexpr int kHintX = 940, kHintY = 718;
constexpr int kLevelMenuX = 954 - 40, kLevelMenuY = 30;
// A spot of bare scene: the background takes no clicks.
constexpr int kBareX = 330, kBareY = 200;
// The cut-scene's middle.
constexpr int kCutsceneX = 512, kCutsceneY = 334;

// A placed thing of the library's layout: its name, centre and, for the six to find, its
// task's key.
struct Placed {
    std::string name;
    int x = 0, y = 0;
    std::string task;
};

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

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
        if (Shipped())
            CopyShippedGame();
        else
            for (const char* folder : {"Data", "Sounds", "Resources"})
                fs::copy(fs::path(PELORIN_SAMPLE_DIR) / folder, sandbox.WorkDir() / folder, fs::copy_options::recursive);
        ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
        Prepare();
        if (!Shipped())
            sandbox.WriteScripts(SampleScripts());
        Start();
    }

    void TearDown() override {
        app.reset();
        ResourceFiles::SetAppFolderForTests("");
    }

    // Runs once the working directory holds the game's data, before the game starts.
    virtual void Prepare() {}

    // By default the game runs on the sample's own files, its scripts packed by the tests'
    // archive writer. A game that is shipped runs on a copy of the folder the install step
    // laid out instead: its packs as the content tools made them, its loose files, its settings.
    virtual bool Shipped() const { return false; }

    // Everything of the shipped folder but the executable, which this process stands in for.
    void CopyShippedGame() {
        namespace fs = std::filesystem;
        const fs::path shipped = PELORIN_SHIPPED_GAME_DIR;
        ASSERT_TRUE(fs::exists(shipped / "Scripts.pak")) << shipped << ": build the shipped_game target first";
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "Wyldmere")
                fs::copy(entry.path(), sandbox.WorkDir() / entry.path().filename(),
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // Constructs and initialises the game; the first script runs once a process, so an
    // earlier game (or test) may have run another one.
    void Start() {
        app = std::make_unique<GameApplication>();
        ResetGameScripts();
        if (Shipped())
            RunLua("dofile('Data/Scripts/InitGame.lua')");
        else
            RunLua(ReadFile(std::filesystem::path(PELORIN_SAMPLE_DIR) / "Scripts" / "Data" / "Scripts" / "InitGame.lua"));
        ASSERT_TRUE(app->Init());
    }

    // The game ends and starts again in the same folders, as the player's next run.
    void Restart() {
        app.reset();
        Start();
    }

    PGE* Pge() const { return app->GetPge(); }
    PelorinEngine::CGameManager& Gm() { return PelorinEngine::GetGameManager(); }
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

    // A move to (x, y), one frame; then a press and its release there in one frame, as a
    // quick tap on a loaded machine brings them; then one frame more.
    void QuickClick(int x, int y) {
        pointer.Move(x, y);
        RunLoopFrame(*Pge());
        pointer.Button(SDL_BUTTON_LEFT, true);
        pointer.Button(SDL_BUTTON_LEFT, false);
        RunLoopFrame(*Pge());
        RunLoopFrame(*Pge());
    }

    // A click on a button whose action changes screens, then the fade's half second.
    void ClickAndFade(int x, int y) {
        Click(x, y);
        Advance(0.5f);
        RunLoopFrame(*Pge());
    }

    // Each word of `frames` (frames separated by '|') is a key typed into the game: a letter,
    // or "ENTER".
    void Type(const std::string& frames) {
        PlayFrames(*Pge(), frames, [](const std::string& word) {
            const std::uint32_t window = WindowPointer::Window();
            if (word == "ENTER") {
                testsupport::PushKey(window, SDL_SCANCODE_RETURN, true);
                testsupport::PushKey(window, SDL_SCANCODE_RETURN, false);
                return true;
            }
            if (word.size() != 1 || !std::isalpha(static_cast<unsigned char>(word[0])))
                return false;
            const auto code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (std::tolower(word[0]) - 'a'));
            testsupport::PushKey(window, code, true, std::isupper(word[0]) ? KMOD_LSHIFT : KMOD_NONE);
            testsupport::PushText(window, word.c_str());
            testsupport::PushKey(window, code, false);
            return true;
        });
    }

    // Each character of the UTF-8 `text` typed in a frame of its own, as an input method
    // sends it: a text event without a key.
    void TypeText(const std::string& text) {
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = at + 1;
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            testsupport::PushText(WindowPointer::Window(), text.substr(at, end - at).c_str());
            RunLoopFrame(*Pge());
            at = end;
        }
    }

    // The players in the players screen's list, "|" between them, the marked one in brackets.
    std::string ListedPlayers() {
        RunLua(R"(
            local parts = {}
            local players = PlayerProfilesManager:GetPlayers()
            local marked = PlayersList:GetSelectedName()
            for i = 0, players:size() - 1 do
                local name = players:get(i).name
                parts[#parts + 1] = name == marked and '[' .. name .. ']' or name
            end
            listed = table.concat(parts, '|')
        )");
        return GlobalAs<std::string>("listed").value_or("(no list)");
    }

    // The library layout's objects of the kind ('task', 'decoy'), or the tool or the drawer.
    std::vector<Placed> Layout(const std::string& kind) {
        RunLua(R"(
            local rows = {}
            local function add(kind, o) rows[#rows + 1] = string.format('%s %s %d %d %s', kind, o.name, o.x, o.y, o.task or '-') end
            for _, o in ipairs(LibraryLayout.objects) do add(o.kind, o) end
            add('tool', LibraryLayout.tool)
            local drawer = LibraryLayout.drawer
            add('drawer', { name = drawer.name, x = drawer.closed.x, y = drawer.closed.y })
            placed = table.concat(rows, '\n')
        )");
        std::vector<Placed> result;
        std::istringstream lines(GlobalAs<std::string>("placed").value_or(""));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string k;
            Placed p;
            fields >> k >> p.name >> p.x >> p.y >> p.task;
            if (k == kind)
                result.push_back(p);
        }
        return result;
    }

    // The task's place on the panel, as "x y".
    std::string TaskPlace(const std::string& key) {
        return Eval("(function() for i, o in ipairs(LibraryLayout.objects) do if o.task == '" + key +
                    "' then local p = LibraryLayout.panel.taskPlaces[i] return p.x .. ' ' .. p.y end end end)()");
    }

    // The level's trace lines written since the last call, without the log's prefix.
    std::vector<std::string> TakeTrace() {
        std::vector<std::string> lines;
        const std::vector<std::string> entries = testsupport::LogEntries(Log());
        for (std::size_t i = traceSeen_; i < entries.size(); ++i) {
            std::string entry = entries[i];
            while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r'))
                entry.pop_back();
            const std::string prefix = "Info: Lua: ";
            if (entry.rfind(prefix, 0) != 0)
                continue;
            entry = entry.substr(prefix.size());
            for (const char* who : {"Level: ", "Panel: ", "Inventory: ", "Cutscene: "})
                if (entry.rfind(who, 0) == 0)
                    lines.push_back(entry);
        }
        traceSeen_ = entries.size();
        return lines;
    }

    // Quit from the standing menu, its question on a board, then Yes: the game ends.
    void QuitTheGame() {
        ClickAndFade(kButtonX, kMenuQuitY);
        ASSERT_EQ(Eval("DialogRoot ~= nil and DialogText:GetText()"), kQuitQuestion) << Log();
        ASSERT_FALSE(app->IsQuitting());
        Click(kDialogYesX, kDialogY);
        ASSERT_TRUE(app->IsQuitting()) << Log();
    }

    // The cursor's name once the game has looked at the pointer where it is now.
    std::string CursorAt(int x, int y) {
        pointer.Move(x, y);
        RunLoopFrame(*Pge());
        Advance(0.125f, 0.0625f);
        return app->GetCurrentCursor() ? app->GetCurrentCursor()->GetName() : "(none)";
    }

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
    // How many log entries TakeTrace has read.
    std::size_t traceSeen_ = 0;
};

} // namespace apptest
