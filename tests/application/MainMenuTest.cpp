// The sample game's own scripts and data in the running engine: its fonts load whole, the intro
// plays first and gives way to the title at its end or at a click or key, the title gives way
// to the main menu once it has built itself up, the mist drifts behind the menu's buttons, and
// the buttons answer real clicks once the menu stands whole. Quit asks first.

#include "SampleGame.h"

#include "platform/pgeFont.h"
#include "resources/ResourceManager.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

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

// Counts the calls of ShowTitle from here on in `titles`.
constexpr const char* kCountTitles = R"(
    titles = 0
    local show = ShowTitle
    ShowTitle = function() titles = titles + 1 show() end
)";

// The sample game for a returning player, "tester", with the menu's own checks.
class MainMenuTest : public SampleGame {
protected:
    // Steps of 0.125 s until the intro is over (10 s at most); the game time they took.
    float PlayIntroToItsEnd() {
        float t = 0;
        while (!IsNilGlobal("IntroVideo") && t < 10.0f) {
            Advance(0.125f, 0.125f);
            t += 0.125f;
        }
        return t;
    }

    // The menu is absent 3.25 s after the title began and present 0.75 s later.
    void ExpectMenuAfterTheTitle() {
        Advance(3.25f);
        EXPECT_TRUE(IsNilGlobal("MenuRoot")) << "the title is still building itself up";
        Advance(0.75f);
        ASSERT_FALSE(IsNilGlobal("MenuRoot")) << Log();
    }

    // The intro ended `how` ("has ended", "is skipped"), and only so; one title and one menu
    // followed, without an Error.
    void ExpectOneTitleAfterTheIntro(const std::string& how) {
        EXPECT_EQ(GlobalAs<int>("titles"), 1);
        const std::string log = Log();
        EXPECT_EQ(Count(log, "Info: Lua: The intro "), 1u) << log;
        EXPECT_EQ(CountEntries(log, "Info: Lua: The intro " + how + "."), 1u) << log;
        EXPECT_EQ(CountEntries(log, "Info: Lua: The main menu is shown."), 1u) << log;
        EXPECT_EQ(Count(log, "Error: "), 0u) << log;
    }

    std::string Menu() {
        RunLua(kDescribeMenu);
        return GlobalAs<std::string>("menu").value_or("(no menu)");
    }
};

TEST_F(MainMenuTest, BothFontsHoldEveryPrintableCharacterOnTheirPage) {
    const struct {
        const char* file;
        float lineHeight;
    } fonts[] = {
        {"Data/Fonts/Main.fnt", 32},
        {"Data/Fonts/Small.fnt", 20},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.file);
        // The cache's font, which text entities draw with.
        const PelorinEngine::CResourceManager::FontPointer cached =
            PelorinEngine::CResourceManager::GetInstance().GetFont(f.file);
        pgeFont* font = cached.Get();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetHeight(), f.lineHeight);
        ASSERT_EQ(font->GetPages().size(), 1u);
        const pgeTexture page = font->GetPages()[0];
        ASSERT_NE(page, 0u);
        const float pageW = static_cast<float>(Pge()->Texture_GetWidth(page, true));
        const float pageH = static_cast<float>(Pge()->Texture_GetHeight(page, true));
        for (uint32_t code = 0; code < 256; ++code) {
            const pgeFont::CharData* glyph = font->GetGlyph(code);
            // Printable ASCII and every Latin-1 letter (with × and ÷ among them); no control
            // character.
            const bool wanted = (code >= 32 && code <= 126) || code >= 0xC0;
            const bool control = code < 32 || (code >= 127 && code < 0xA0);
            EXPECT_TRUE(glyph || !wanted) << code;
            if (!glyph)
                continue;
            EXPECT_FALSE(control) << code;
            float x, y, w, h;
            glyph->sprite->GetTextureRect(&x, &y, &w, &h);
            EXPECT_EQ(glyph->sprite->GetTexture(), page) << code;
            EXPECT_GT(w, 0.0f) << code;
            EXPECT_EQ(h, f.lineHeight) << code;
            EXPECT_LE(x + w, pageW) << code;
            EXPECT_LE(y + h, pageH) << code;
        }
        // Narrow letters take less room than wide ones: the advances follow the ink.
        EXPECT_LT(font->GetStringWidthNarrow("iiii"), font->GetStringWidthNarrow("WWWW"));
    }
}

TEST_F(MainMenuTest, TheIntroPlaysFullScreenThenItsEndStartsTheTitleOnce) {
    ASSERT_FALSE(IsNilGlobal("IntroVideo"));
    EXPECT_TRUE(IsNilGlobal("TitleRoot"));
    EXPECT_TRUE(IsNilGlobal("MenuRoot"));
    RunLua(kCountTitles);
    RunLua(R"(
        local v = IntroVideo
        intro = string.format('%d,%d %s %s %.3f', v:GetScrX(), v:GetScrY(), tostring(v:IsPlaying()),
            tostring(v:IsHidden()), v:GetDuration())
    )");
    // 120 frames at 24 a second, centred on the 1024 x 768 screen it fills.
    EXPECT_EQ(GlobalAs<std::string>("intro"), "512,384 true false 5.000");

    // Half-way through, the night sky and the hills fill the window to its corners.
    Advance(2.5f, 0.125f);
    CallPlatform(*app, PGE_RENDERFUNC);
    testsupport::Image frame;
    ASSERT_TRUE(pgeHost()->ReadBackBuffer(frame.width, frame.height, frame.bgra));
    ASSERT_EQ(frame.width, 1024);
    for (const auto& [x, y] : {std::pair{2, 2}, {1021, 2}, {2, 765}, {1021, 765}, {512, 200}}) {
        const testsupport::Rgb c = frame.At(x, y);
        EXPECT_GT(std::max({c.r, c.g, c.b}), 16) << x << "," << y << " " << c;
    }
    Advance(2.25f, 0.125f);
    EXPECT_FALSE(IsNilGlobal("IntroVideo")) << "the intro still plays";
    EXPECT_TRUE(IsNilGlobal("TitleRoot"));
    // Its clock starts on the frame that adopts it; it ends once its last frame has been shown.
    const float end = 4.75f + PlayIntroToItsEnd();
    EXPECT_GE(end, 5.0f);
    EXPECT_LE(end, 5.5f);
    EXPECT_EQ(GlobalAs<int>("titles"), 1);
    EXPECT_FALSE(IsNilGlobal("TitleRoot"));

    // The title takes 3.5 seconds from the frame that adopts it.
    ExpectMenuAfterTheTitle();
    EXPECT_EQ(Menu(), "Play=Play@848,455 Players=Players@848,525 Options=Options@848,595 Quit=Quit@848,665|tester");

    // The captions and the texts are drawn in the menu's fonts, which every size finds.
    RunLua(R"(
        heights = {}
        for _, b in ipairs(MenuButtons) do heights[#heights + 1] = b:GetCaption():GetHeight() end
        heights[#heights + 1] = MenuPlayerName:GetHeight()
        heights = table.concat(heights, ' ')
    )");
    EXPECT_EQ(GlobalAs<std::string>("heights"), "32 32 32 32 32");
    // The menu's screen has faded in.
    Advance(4.0f);
    RunLua("opacity = MenuRoot:GetOpacity()");
    EXPECT_EQ(GlobalAs<float>("opacity"), 1.0f);

    ExpectOneTitleAfterTheIntro("has ended");
    const std::string log = Log();
    EXPECT_EQ(Count(log, "NO STR"), 0u) << log;
    EXPECT_EQ(Count(log, "Warning: "), 0u) << log;
}

TEST_F(MainMenuTest, ClicksOnTheButtonsRunTheirActionsAndQuitEndsTheGame) {
    SkipIntro();
    Advance(4.0f);
    ASSERT_FALSE(IsNilGlobal("MenuButtons"));
    RunLoopFrame(*Pge());  // the menu's entities join the scene
    // The mist's picture (320 x 240, centred) lies over the lower buttons' click points.
    RunLua(R"(
        local x, y = MenuMist:GetScrX(), MenuMist:GetScrY()
        local function under(px, py) return math.abs(px - x) < 160 and math.abs(py - y) < 120 end
        mistOver = under(748, 615) and under(848, 665) and not MenuMist:IsHidden()
    )");
    EXPECT_EQ(GlobalAs<bool>("mistOver"), true);
    // The buttons answer once the menu has faded in.
    Advance(1.0f);

    // Play starts the first level over the fading menu; leaving it brings the menu back.
    // (Players and Options lead to their own screens; their suites follow those roads, as the
    // level's suite follows the level.)
    Click(848 - 100, 455 + 20);
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Menu: Play."), 1u) << Log();
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Level: OnLoaded Library"), 1u) << Log();
    EXPECT_FALSE(app->IsQuitting());
    RunLua("LeaveLevel()");
    Advance(0.5f);
    RunLoopFrame(*Pge());
    // Hovering lights the caption and turns the cursor into the hand.
    RunLua("hovered = MenuButtons[1]:IsMouseOver() and MenuUnderMouse()");
    EXPECT_EQ(GlobalAs<bool>("hovered"), true);

    // A click between the planks does nothing.
    Click(848, 490);
    EXPECT_EQ(Count(Log(), "Info: Lua: Menu: "), 1u) << Log();
    RunLua("hovered = MenuUnderMouse()");
    EXPECT_EQ(GlobalAs<bool>("hovered"), false);
    Click(848, 665);
    EXPECT_FALSE(app->IsQuitting()) << "Quit asks first";
    Click(kDialogYesX, kDialogY);
    EXPECT_TRUE(app->IsQuitting());
    EXPECT_EQ(FirstOutOfOrder(Log(), {"Info: Lua: Menu: Play.", "Info: Lua: Menu: Quit.", "Info: Lua: Answer: yes.",
                                      "Info: Lua: Wyldmere: Grimhallow is closing."}),
              "");
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Menu: Quit."), 1u);
}

// Quit asks on a board over the menu whether to leave: a second click where Quit stands is
// not the menu's while the board stands; No leaves the menu standing and the game goes on; Yes
// ends it.
TEST_F(MainMenuTest, QuitAsksFirstNoKeepsTheGameAndYesEndsIt) {
    OpenMenu();
    Click(kButtonX, kMenuQuitY);
    ASSERT_EQ(Eval("DialogRoot ~= nil and DialogText:GetText()"), kQuitQuestion) << Log();
    QuickClick(kButtonX, kMenuQuitY);
    Click(kButtonX, kMenuQuitY);
    EXPECT_FALSE(app->IsQuitting());
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Menu: Quit."), 1u) << Log();
    EXPECT_EQ(Eval("DialogRoot ~= nil"), "true");

    ClickAndFade(kDialogNoX, kDialogY);
    EXPECT_FALSE(app->IsQuitting());
    EXPECT_EQ(Eval("DialogRoot == nil and not MenuRoot:IsHidden() and MenuRoot:GetOpacity()"), "1");
    // The menu answers again; this time Yes.
    ClickAndFade(kButtonX, kMenuQuitY);
    Click(kDialogYesX, kDialogY);
    EXPECT_TRUE(app->IsQuitting());
    const std::string log = Log();
    EXPECT_EQ(FirstOutOfOrder(log, {"Info: Lua: Menu: Quit.", "Info: Lua: Dialog: Quit.", "Info: Lua: Answer: no.",
                                    "Info: Lua: Menu: Quit.", "Info: Lua: Dialog: Quit.", "Info: Lua: Answer: yes.",
                                    "Info: Lua: Wyldmere: Grimhallow is closing."}),
              "");
    EXPECT_EQ(Count(log, "Info: Lua: Answer: "), 2u) << log;
    ExpectCleanLog();
}

// The players' OK and the options' Back stand where the menu's Quit comes. While the menu
// fades in after them, a second click there, or a press made then and let go once the menu
// stands, is not the menu's; a click on the standing menu is.
TEST_F(MainMenuTest, TheMenuTakesNoClickWhileItFadesIn) {
    const struct {
        const char* screen;
        int openY, leaveY;
    } screens[] = {
        {"players", kMenuPlayersY, kOkY},
        {"options", kMenuOptionsY, kBackY},
    };
    OpenMenu();
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        ClickAndFade(kButtonX, s.openY);
        Click(kButtonX, s.leaveY);
        ASSERT_EQ(Eval("not MenuRoot:IsHidden() and MenuRoot:GetOpacity() < 1"), "true");
        QuickClick(kButtonX, kMenuQuitY);
        Click(kButtonX, kMenuQuitY);
        Advance(0.25f);
        pointer.Button(SDL_BUTTON_LEFT, true);
        RunLoopFrame(*Pge());
        Advance(0.5f);
        EXPECT_EQ(Eval("MenuRoot:GetOpacity()"), "1");
        pointer.Button(SDL_BUTTON_LEFT, false);
        RunLoopFrame(*Pge());
        EXPECT_EQ(CountEntries(Log(), "Info: Lua: Menu: Quit."), 0u) << Log();
        EXPECT_EQ(Eval("DialogRoot"), "nil");
        // Over the standing menu the hand shows again, and a click is the menu's.
        EXPECT_EQ(Eval("MenuButtons[4]:IsMouseOver() and MenuUnderMouse()"), "true");
    }
    Click(kButtonX, kMenuQuitY);
    EXPECT_EQ(CountEntries(Log(), "Info: Lua: Menu: Quit."), 1u) << Log();
    EXPECT_FALSE(app->IsQuitting());
    ExpectCleanLog();
}

// A press let go during the intro skips it; the title then runs as it does after the intro's
// end, and the intro's own end never starts a second one.
struct SkipInput {
    const char* name;
    std::function<void(bool down)> push;
};

void PrintTo(const SkipInput& input, std::ostream* out) { *out << input.name; }

// A key as the keyboard gives it: the event, and SDL's key state, which the scripts read.
void PushKey(SDL_Scancode code, bool down) {
    testsupport::PushKey(pgeHost()->GetWindow().Id(), code, down);
    const_cast<std::uint8_t*>(SDL_GetKeyboardState(nullptr))[code] = down ? 1 : 0;
}

class IntroSkipTest : public MainMenuTest, public ::testing::WithParamInterface<SkipInput> {};

TEST_P(IntroSkipTest, APressLetGoSkipsTheIntroAndTheTitleFollowsOnce) {
    RunLua(kCountTitles);
    Advance(1.0f);
    RunLoopFrame(*Pge());
    GetParam().push(true);
    RunLoopFrame(*Pge());
    EXPECT_FALSE(IsNilGlobal("IntroVideo")) << "held, not yet let go";
    GetParam().push(false);
    RunLoopFrame(*Pge());
    ASSERT_TRUE(IsNilGlobal("IntroVideo")) << Log();
    EXPECT_EQ(GlobalAs<int>("titles"), 1);

    ExpectMenuAfterTheTitle();
    // Well past where the intro would have ended.
    Advance(2.0f);
    ExpectOneTitleAfterTheIntro("is skipped");
}

// A quick tap: the press and its release reach the game in the same frame.
TEST_P(IntroSkipTest, APressAndItsReleaseInOneFrameSkipTheIntro) {
    RunLua(kCountTitles);
    Advance(1.0f);
    RunLoopFrame(*Pge());
    GetParam().push(true);
    GetParam().push(false);
    RunLoopFrame(*Pge());
    RunLoopFrame(*Pge());
    ASSERT_TRUE(IsNilGlobal("IntroVideo")) << Log();
    ExpectMenuAfterTheTitle();
    Advance(2.0f);
    ExpectOneTitleAfterTheIntro("is skipped");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, IntroSkipTest,
    ::testing::Values(
        SkipInput{"LeftClick",
                  [](bool down) {
                      const std::uint32_t window = pgeHost()->GetWindow().Id();
                      testsupport::PushMotion(window, 300, 200);
                      testsupport::PushButton(window, SDL_BUTTON_LEFT, down, 300, 200);
                  }},
        SkipInput{"RightClick",
                  [](bool down) {
                      testsupport::PushButton(pgeHost()->GetWindow().Id(), SDL_BUTTON_RIGHT, down, 300, 200);
                  }},
        SkipInput{"Escape", [](bool down) { PushKey(SDL_SCANCODE_ESCAPE, down); }},
        SkipInput{"Space", [](bool down) { PushKey(SDL_SCANCODE_SPACE, down); }}),
    [](const ::testing::TestParamInfo<SkipInput>& info) { return std::string(info.param.name); });

// The mist comes with the menu and fades in with it, drifts between the panel and the buttons
// and texts, starts over at its end without hiding, and goes with the menu.
TEST_F(MainMenuTest, TheMistLoopsBehindTheButtonsWhileTheMenuShows) {
    SkipIntro();
    Advance(3.25f);
    EXPECT_TRUE(IsNilGlobal("MenuMist"));
    Advance(0.75f);
    ASSERT_FALSE(IsNilGlobal("MenuMist")) << Log();
    RunLua(R"(
        local mistZ = MenuMist:GetScrZ()
        local order = MenuRoot:GetScrZ() < mistZ and mistZ < MenuPlayerName:GetScrZ()
        for _, b in ipairs(MenuButtons) do order = order and mistZ < b:GetScrZ() end
        local fadingIn = MenuRoot:GetOpacity() < 1 and MenuMist:GetScrOpacity() == MenuRoot:GetOpacity()
        mist = string.format('%s %s %.3f %s', tostring(fadingIn), tostring(order),
            MenuMist:GetDuration(), tostring(MenuMist:IsPlaying()))
    )");
    EXPECT_EQ(GlobalAs<std::string>("mist"), "true true 4.000 true");

    // Twice round its 4 seconds.
    for (int step = 0; step < 4; ++step) {
        Advance(2.0f);
        RunLua("mistShows = MenuMist:IsPlaying() and not MenuMist:IsHidden() and not MenuMist:IsDone()");
        EXPECT_EQ(GlobalAs<bool>("mistShows"), true) << "after " << 2 * (step + 1) << " s";
    }
    RunLua("HideMenu()");
    EXPECT_TRUE(IsNilGlobal("MenuMist"));
    const std::string log = Log();
    EXPECT_EQ(Count(log, "Lua error: "), 0u) << log;
    EXPECT_EQ(Count(log, "Warning: "), 0u) << log;
}

// Without its clips the game goes on: each missing clip is named in an Error, the title
// follows at once and the menu works without its mist.
class MissingClipsTest : public MainMenuTest {
protected:
    void Prepare() override { fs::remove_all(sandbox.WorkDir() / "Data" / "Video"); }
};

TEST_F(MissingClipsTest, TheTitleFollowsAtOnceAndTheMenuShowsWithoutItsMist) {
    EXPECT_TRUE(IsNilGlobal("IntroVideo"));
    EXPECT_FALSE(IsNilGlobal("TitleRoot"));
    ExpectMenuAfterTheTitle();
    EXPECT_EQ(Menu(), "Play=Play@848,455 Players=Players@848,525 Options=Options@848,595 Quit=Quit@848,665|tester");
    RunLua("mistDone = MenuMist:IsDone() and not MenuMist:IsPlaying()");
    EXPECT_EQ(GlobalAs<bool>("mistDone"), true);

    const std::string log = Log();
    EXPECT_EQ(CountEntries(log, "Info: Lua: The intro has ended."), 1u) << log;
    EXPECT_EQ(Count(log, "Error: "), 2u) << log;
    for (const char* clip : {"Data/Video/Intro.ogv", "Data/Video/Mist.ogv"})
        EXPECT_EQ(Count(log, clip), 1u) << clip << "\n" << log;
    EXPECT_EQ(Count(log, "Lua error: "), 0u) << log;
}

} // namespace
