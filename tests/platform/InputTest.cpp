// Input: events and per-frame state built from pushed SDL events, the letter-box mapping
// of mouse positions, characters, modifier flags and the key-name table.
#include "PgeTestSupport.h"
#include "support/SdlEvents.h"

#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using pgetest::PgeFixture;

// What one frame function saw.
struct FrameSeen {
    // The events in arrival order, drained before the other fields are read; the tests rely on
    // those fields keeping their values after the queue is empty.
    std::vector<pgeInputEvent> events;
    // The last key and its character, and the sum of the frame's wheel notches.
    int key = 0, chr = 0, wheel = 0;
    float mouseX = 0, mouseY = 0;
    bool mouseOver = false;
    // Indexed by key code. down and up say what happened during the frame; held is the state at
    // the moment of reading.
    std::array<bool, 256> down{}, up{}, held{};
};

// Step k runs inside frame k (it may push events and call the interface); the frame after
// it is recorded as seen[k].
struct Script {
    std::vector<std::function<void()>> steps;
    std::vector<FrameSeen> seen;
    // Counts from 1 once Frame has been entered, so step k runs while this is k + 1.
    int frames = 0;
};

Script g_script;
PGE* g_pge = nullptr;

// Records first and then runs the next step, so input pushed by a step is observed one frame
// later. Frame 1 has nothing to record, and one extra frame after the last step records its
// result: three steps take four frames and leave three entries in seen.
bool Frame() {
    ++g_script.frames;
    if (g_script.frames > 1) {
        FrameSeen s;
        pgeInputEvent e{};
        while (g_pge->Input_GetEvent(&e))
            s.events.push_back(e);
        s.key = g_pge->Input_GetKey();
        s.chr = g_pge->Input_GetChar();
        s.wheel = g_pge->Input_GetMouseWheel();
        g_pge->Input_GetMousePos(&s.mouseX, &s.mouseY);
        s.mouseOver = g_pge->Input_IsMouseOver();
        for (int k = 0; k < 256; ++k) {
            s.down[k] = g_pge->Input_KeyDown(k);
            s.up[k] = g_pge->Input_KeyUp(k);
            s.held[k] = g_pge->Input_GetKeyState(k);
        }
        g_script.seen.push_back(s);
    }
    // Converts the frame number to a step index; frame 1 runs step 0.
    const size_t step = static_cast<size_t>(g_script.frames) - 1;
    // Past the last step, returning true ends the loop. This comes after the recording above, or
    // the last step's result would be lost.
    if (step >= g_script.steps.size())
        return true;
    g_script.steps[step]();
    return false;
}

// SDL's key state array is the "keyboard state"; pushed events do not touch it, so the
// tests write it directly (it is plain writable memory behind a const pointer).
uint8_t* KeyboardState() { return const_cast<uint8_t*>(SDL_GetKeyboardState(nullptr)); }

class InputTest : public PgeFixture {
protected:
    // SDL's modifier state belongs to the process and not to the window, so it is cleared here as
    // well as in TearDown.
    void SetUp() override {
        PgeFixture::SetUp();
        g_script = Script{};
        g_pge = pge_;
        pge_->System_SetStateFunc(PGE_FRAMEFUNC, Frame);
        SDL_SetModState(KMOD_NONE);
    }
    // The script is dropped because its steps may capture the fixture, which is about to be
    // destroyed. The modifiers and the key array outlive the window, so a key left set by one test
    // would look held in the next.
    void TearDown() override {
        PgeFixture::TearDown();
        g_pge = nullptr;
        g_script = Script{};
        SDL_SetModState(KMOD_NONE);
        std::memset(KeyboardState(), 0, SDL_NUM_SCANCODES);
    }

    // Opens the full-screen letter-boxed view: design 1024×768 shown on 1920×1080 with a
    // 1366×768 wide view (scale 1.40625, bars of 240 pixels left and right).
    void InitiateLetterboxed() {
        // The 1920×1080 mode has to be on offer before System_Initiate is asked for full screen at
        // that size.
        display_.modes.push_back({1920, 1080, host::PixelFormat::A8R8G8B8});
        pge_->System_SetStateBool(PGE_WINDOWED, false);
        pge_->System_SetStateBool(PGE_ALTERNATIVESIZE, true);
        pge_->System_SetStateInt(PGE_SCREENWIDTH, 1024);
        pge_->System_SetStateInt(PGE_SCREENHEIGHT, 768);
        pge_->System_SetStateInt(PGE_ALTSCREENWIDTH, 1920);
        pge_->System_SetStateInt(PGE_ALTSCREENHEIGHT, 1080);
        pge_->System_SetStateInt(PGE_WIDEVIEWWIDTH, 1366);
        pge_->System_SetStateInt(PGE_WIDEVIEWHEIGHT, 768);
        ASSERT_TRUE(pge_->System_Initiate()) << pge_->System_GetErrorMessage();
        // If start-up had changed either setting, the mapping tests would run without bars and
        // fail with misleading numbers. An ASSERT in a helper leaves the helper but not the test
        // that called it.
        ASSERT_FALSE(pge_->System_GetStateBool(PGE_WINDOWED));
        ASSERT_TRUE(pge_->System_GetStateBool(PGE_ALTERNATIVESIZE));
        // Opening the window queues events of its own. They are pumped in and thrown away so that
        // the first recorded frame holds nothing but what the script pushed.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Window and design area have the same size here, so mouse pixels and game units are the same
    // numbers.
    void InitiateWindowed() {
        pge_->System_SetStateInt(PGE_SCREENWIDTH, 1024);
        pge_->System_SetStateInt(PGE_SCREENHEIGHT, 768);
        Initiate();
    }

    // Runs the steps through a complete System_Start and returns a copy of the records. A count
    // mismatch is reported without stopping, so callers assert the size themselves before they
    // index.
    std::vector<FrameSeen> Run(std::vector<std::function<void()>> steps) {
        g_script.steps = std::move(steps);
        EXPECT_TRUE(pge_->System_Start());
        EXPECT_EQ(g_script.seen.size(), g_script.steps.size());
        return g_script.seen;
    }

    // Pushed events carry this id to address the window, so the input helpers below need an
    // initiated engine.
    uint32_t WindowId() { return impl_->GetWindow().Id(); }

    // The text goes in directly behind the key event, the order in which SDL reports typing; the
    // input code pairs the two to give the key its character.
    void Key(SDL_Scancode code, bool down, uint16_t mod = KMOD_NONE, bool repeat = false, const char* text = nullptr) {
        testsupport::PushKey(WindowId(), code, down, mod, repeat);
        if (text)
            Text(text);
    }
    void Text(const char* text) { testsupport::PushText(WindowId(), text); }
    void Motion(int x, int y) { testsupport::PushMotion(WindowId(), x, y); }
    // clicks is SDL's click count; 2 marks the second press of a double click.
    void Button(uint8_t button, bool down, int x, int y, uint8_t clicks = 1) {
        testsupport::PushButton(WindowId(), button, down, x, y, clicks);
    }
    // SDL reports a flipped wheel with its sign reversed, so a flipped 1 has to come out as -1.
    // The position travels with the event and is separate from the last mouse move.
    void Wheel(int notches, int x, int y, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = WindowId();
        e.wheel.y = notches;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&e);
    }
};

// --- Key names and key codes ----------------------------------------------------------

TEST(InputKeyNames, TableTextsAndUnlistedCodes) {
    // No fixture and no window: the names must be available from a newly created engine.
    PGE* pge = pgeCreate();
    struct Case {
        int key;
        const char* name;
    };
    // The codes sit at both ends of each named range and just outside it. 65 + 256 would come back
    // as "A" if the lookup used the low byte alone, and the extreme integers must not index
    // outside the table.
    const Case cases[] = {
        {1, "Left Mouse Button"}, {2, "Right Mouse Button"}, {3, "?"}, {4, "Middle Mouse Button"},
        {5, "?"}, {8, "Backspace"}, {9, "Tab"}, {13, "Enter"}, {16, "Shift"}, {17, "Ctrl"}, {18, "Alt"},
        {19, "Pause"}, {20, "Caps Lock"}, {21, "?"}, {27, "Escape"}, {32, "Space"}, {33, "Page Up"},
        {34, "Page Down"}, {35, "End"}, {36, "Home"}, {37, "Left Arrow"}, {38, "Up Arrow"},
        {39, "Right Arrow"}, {40, "Down Arrow"}, {41, "?"}, {45, "Insert"}, {46, "Delete"}, {47, "?"},
        {48, "0"}, {57, "9"}, {58, "?"}, {64, "?"}, {65, "A"}, {77, "M"}, {90, "Z"}, {91, "Left Win"},
        {92, "Right Win"}, {93, "Application"}, {94, "?"}, {96, "NumPad 0"}, {105, "NumPad 9"},
        {106, "Multiply"}, {107, "Add"}, {108, "?"}, {109, "Subtract"}, {110, "Decimal"}, {111, "Divide"},
        {112, "F1"}, {123, "F12"}, {124, "?"}, {144, "Num Lock"}, {145, "Scroll Lock"}, {146, "?"},
        {186, "Semicolon"}, {187, "Equals"}, {188, "Comma"}, {189, "Minus"}, {190, "Period"},
        {191, "Slash"}, {192, "Grave"}, {193, "?"}, {219, "Left bracket"}, {220, "Backslash"},
        {221, "Right bracket"}, {222, "Apostrophe"}, {223, "?"}, {0, "?"}, {255, "?"},
        {-1, "?"}, {256, "?"}, {65 + 256, "?"}, {INT_MIN, "?"}, {INT_MAX, "?"},
    };
    for (const Case& c : cases) {
        const char* name = pge->Input_GetKeyName(c.key);
        ASSERT_NE(name, nullptr) << c.key;
        EXPECT_STREQ(name, c.name) << c.key;
    }
    // No stray names beyond the listed ranges.
    int named = 0;
    // The sum is 3 mouse buttons, 23 editing, navigation, lock and modifier keys, 10 digits, 26
    // letters, 3 system keys, 15 number pad keys, 12 function keys and 11 punctuation keys, 103
    // less the one overlap counted below.
    for (int k = 0; k < 256; ++k)
        named += std::strcmp(pge->Input_GetKeyName(k), "?") != 0;
    EXPECT_EQ(named, 102);
    pge->Release();
}

// Codes outside 0..255 never alias a key in the table, here 'A' (65) held and pressed.
TEST_F(InputTest, OutOfRangeCodesAreFalseEvenWhenTheirLowByteIsPressed) {
    InitiateWindowed();
    // An ASSERT inside a step returns from that lambda alone. The flag is set at its end, so the
    // test also fails if the step stopped early or never ran.
    static bool checked = false;
    checked = false;
    Run({[this] { Key(SDL_SCANCODE_A, true); },
         [] {
             // The pushed key-down sets the frame's "went down" bit but not SDL's key array, so
             // the held state needs this write as well.
             KeyboardState()[SDL_SCANCODE_A] = 1;
             ASSERT_TRUE(g_pge->Input_KeyDown('A'));
             ASSERT_TRUE(g_pge->Input_GetKeyState('A'));
             // 'A' + 256 is 321 and 'A' - 256 is -191; both have the low byte 65, so masking
             // instead of a range check would report them as pressed.
             for (int key : {'A' + 256, 'A' - 256, -1, 256, INT_MIN, INT_MAX}) {
                 EXPECT_FALSE(g_pge->Input_KeyDown(key)) << key;
                 EXPECT_FALSE(g_pge->Input_KeyUp(key)) << key;
                 EXPECT_FALSE(g_pge->Input_GetKeyState(key)) << key;
             }
             checked = true;
         }});
    EXPECT_TRUE(checked);
}

// --- One frame's key state -----------------------------------------------------------

TEST_F(InputTest, KeyBitsLastKeyCharAndWheelLastOneFrame) {
    InitiateWindowed();
    const auto seen = Run({
        [this] {
            // A first press, then an auto-repeat of the same key. Both become key-down events with
            // the character 'a', but the second carries the repeat flag.
            Key(SDL_SCANCODE_A, true, KMOD_NONE, false, "a");
            Key(SDL_SCANCODE_A, true, KMOD_NONE, true, "a");
            Key(SDL_SCANCODE_B, false);  // an up without a down
            Wheel(1, 10, 10);
            Wheel(1, 10, 10);
        },
        [this] {
            Key(SDL_SCANCODE_A, true, KMOD_NONE, true, "a");
            Key(SDL_SCANCODE_A, false);
            Wheel(-1, 10, 10);
            // The three wheel events of this step count -1, -1 and -1, giving the total of -3
            // expected below.
            Wheel(1, 10, 10, true);  // a flipped wheel reports the other way
            Wheel(-1, 10, 10);
        },
        [] {},
    });
    ASSERT_EQ(seen.size(), 3u);

    const FrameSeen& first = seen[0];
    // Two key-downs, one key-up and two wheel events; the text input is folded into the key-downs
    // and adds no events.
    ASSERT_EQ(first.events.size(), 5u);
    EXPECT_EQ(first.events[0].type, PGE_INPUT_KEYDOWN);
    EXPECT_EQ(first.events[0].key, 'A');
    EXPECT_EQ(first.events[0].chr, 'a');
    EXPECT_EQ(first.events[0].flags, 0);
    EXPECT_EQ(first.events[1].type, PGE_INPUT_KEYDOWN);
    EXPECT_EQ(first.events[1].flags, PGE_INPFLAG_REPEAT);
    EXPECT_EQ(first.events[1].chr, 'a');
    EXPECT_EQ(first.events[2].type, PGE_INPUT_KEYUP);
    EXPECT_EQ(first.events[2].key, 'B');
    for (int i : {3, 4}) {
        EXPECT_EQ(first.events[i].type, PGE_INPUT_MOUSEWHEEL);
        EXPECT_EQ(first.events[i].key, 0);
        // Each event keeps its own notch count, while the frame's value adds them up to 2.
        EXPECT_EQ(first.events[i].wheel, 1);
    }
    EXPECT_TRUE(first.down['A']);
    EXPECT_FALSE(first.up['A']);
    EXPECT_TRUE(first.up['B']);
    EXPECT_FALSE(first.down['B']);
    EXPECT_EQ(first.key, 'A');  // a key-up does not replace the last key
    EXPECT_EQ(first.chr, 'a');
    EXPECT_EQ(first.wheel, 2);

    // Only repeats: not "went down" again; the key-up carries the key's character.
    const FrameSeen& second = seen[1];
    ASSERT_EQ(second.events.size(), 5u);
    EXPECT_FALSE(second.down['A']);
    EXPECT_TRUE(second.up['A']);
    EXPECT_EQ(second.events[1].type, PGE_INPUT_KEYUP);
    // No text arrives with a release, so the character must have been remembered from the key-down
    // in this or an earlier frame.
    EXPECT_EQ(second.events[1].chr, 'a');
    // The repeat counts as the last key although it does not set the "went down" bit.
    EXPECT_EQ(second.key, 'A');
    EXPECT_EQ(second.wheel, -3);

    // Nothing was pushed for this frame, so any value left here would have leaked across the frame
    // boundary.
    const FrameSeen& third = seen[2];
    EXPECT_TRUE(third.events.empty());
    EXPECT_EQ(third.key, 0);
    EXPECT_EQ(third.chr, 0);
    EXPECT_EQ(third.wheel, 0);
    for (int k = 0; k < 256; ++k) {
        EXPECT_FALSE(third.down[k]) << k;
        EXPECT_FALSE(third.up[k]) << k;
    }
}

TEST_F(InputTest, CharactersFromTextInputAndControlKeys) {
    struct Case {
        SDL_Scancode code;
        uint16_t mod;
        const char* text;  // what text input reports after the key-down
        int key;
        int chr;
    };
    // Keys without text fall into two groups. Control keys and Ctrl with a letter still produce a
    // control character, the letter's place in the alphabet: 'C' gives 67 - 64 = 3 and 'Z' gives
    // 26. F5 and Shift produce 0. Text is decoded from UTF-8, so the two bytes C3 A9 become the
    // single code E9.
    static const Case cases[] = {
        {SDL_SCANCODE_Q, KMOD_NONE, "q", 'Q', 'q'},
        {SDL_SCANCODE_A, KMOD_LSHIFT, "A", 'A', 'A'},
        {SDL_SCANCODE_2, KMOD_NONE, "\xC3\xA9", '2', 0xE9},           // é on a French layout
        {SDL_SCANCODE_Q, KMOD_RCTRL | KMOD_RALT, "@", 'Q', '@'},      // AltGr types its symbol
        {SDL_SCANCODE_RETURN, KMOD_NONE, nullptr, 13, 13},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, nullptr, 13, 13},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, nullptr, 8, 8},
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, nullptr, 27, 27},
        {SDL_SCANCODE_TAB, KMOD_LSHIFT, nullptr, 9, 9},
        {SDL_SCANCODE_C, KMOD_LCTRL, nullptr, 'C', 3},
        {SDL_SCANCODE_Z, KMOD_RCTRL, nullptr, 'Z', 26},
        {SDL_SCANCODE_F5, KMOD_NONE, nullptr, 116, 0},
        {SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, nullptr, 16, 0},
    };
    InitiateWindowed();
    std::vector<std::function<void()>> steps;
    // The steps keep references to the table entries, which works because the table is static and
    // outlives them. One case per frame keeps the last key and character apart.
    for (const Case& c : cases)
        steps.push_back([this, &c] { Key(c.code, true, c.mod, false, c.text); });
    const auto seen = Run(steps);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        // A single event per case shows that text input never becomes an event of its own.
        ASSERT_EQ(seen[i].events.size(), 1u);
        EXPECT_EQ(seen[i].events[0].key, cases[i].key);
        EXPECT_EQ(seen[i].events[0].chr, cases[i].chr);
        // The per-frame getters must agree with the event, since it is the last key-down of its
        // frame.
        EXPECT_EQ(seen[i].key, cases[i].key);
        EXPECT_EQ(seen[i].chr, cases[i].chr);
    }
}

// A text of several characters gives its first to its key-down; the rest must not drift
// onto a later key.
TEST_F(InputTest, LongTextDoesNotSpillOntoTheNextKey) {
    InitiateWindowed();
    const auto seen = Run({[this] {
        Key(SDL_SCANCODE_K, true, KMOD_NONE, false, "ab");
        Key(SDL_SCANCODE_L, true);
    }});
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].events.size(), 2u);
    EXPECT_EQ(seen[0].events[0].chr, 'a');
    EXPECT_EQ(seen[0].events[1].key, 'L');
    // L has no text of its own; a leftover 'b' from the text "ab" would turn up here.
    EXPECT_EQ(seen[0].events[1].chr, 0);
    EXPECT_EQ(seen[0].key, 'L');
    // The frame's character belongs to the last key pressed, so L clears the 'a' instead of
    // leaving it in place.
    EXPECT_EQ(seen[0].chr, 0);
}

// Left and right modifiers share one flag and the Windows key has none. The last case sets all six
// flags at once, and their sum is 63.
TEST_F(InputTest, ModifierAndLockFlagsOnKeyAndMouseEvents) {
    struct Case {
        uint16_t mod;
        int flags;
    };
    static const Case cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LSHIFT, PGE_INPFLAG_SHIFT},
        {KMOD_RSHIFT, PGE_INPFLAG_SHIFT},
        {KMOD_LCTRL, PGE_INPFLAG_CTRL},
        {KMOD_RALT, PGE_INPFLAG_ALT},
        {KMOD_CAPS, PGE_INPFLAG_CAPSLOCK},
        {KMOD_SCROLL, PGE_INPFLAG_SCROLLLOCK},
        {KMOD_NUM, PGE_INPFLAG_NUMLOCK},
        {KMOD_LGUI, 0},
        {KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT | KMOD_CAPS | KMOD_SCROLL | KMOD_NUM, 63},
    };
    InitiateWindowed();
    std::vector<std::function<void()>> steps;
    for (const Case& c : cases)
        steps.push_back([this, &c] {
            // SDL's mouse events have no modifier field, so for them the flags can come from the
            // global modifier state alone. The key events are given the same value directly.
            SDL_SetModState(static_cast<SDL_Keymod>(c.mod));
            Key(SDL_SCANCODE_B, true, c.mod);
            Key(SDL_SCANCODE_B, true, c.mod, true);
            Key(SDL_SCANCODE_B, false, c.mod);
            Motion(5, 5);
            Button(SDL_BUTTON_LEFT, true, 5, 5);
            Button(SDL_BUTTON_LEFT, false, 5, 5);
            Wheel(1, 5, 5);
        });
    const auto seen = Run(steps);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(seen[i].events.size(), 7u);
        for (size_t j = 0; j < 7; ++j) {
            // Event 1 is the repeated key-down; it adds the repeat flag to the modifiers, while
            // the other six carry the modifiers alone.
            const int repeat = j == 1 ? PGE_INPFLAG_REPEAT : 0;
            EXPECT_EQ(seen[i].events[j].flags, cases[i].flags | repeat) << "event " << j;
        }
    }
}

TEST_F(InputTest, KeyStateIsTheKeyboardStateEitherOfSharedKeysCounts) {
    InitiateWindowed();
    static std::vector<std::array<bool, 4>> held;  // Shift, Ctrl, 'A', Enter
    held.clear();
    // Reads the state at the moment of the call. All four samples are taken within one frame, so
    // they differ only if the getter looks at the live key array and not at a copy made when the
    // frame began.
    auto sample = [] {
        held.push_back({g_pge->Input_GetKeyState(16), g_pge->Input_GetKeyState(17), g_pge->Input_GetKeyState('A'),
                        g_pge->Input_GetKeyState(13)});
    };
    Run({[=] {
             sample();
             // The right Shift and the number pad Enter are set without their twins, so a check of
             // the left or main key alone would miss them.
             KeyboardState()[SDL_SCANCODE_RSHIFT] = 1;
             KeyboardState()[SDL_SCANCODE_KP_ENTER] = 1;
             sample();
             // Shift passes from the right key to the left and must still read as held. Enter is
             // untouched and stays true in the third row.
             KeyboardState()[SDL_SCANCODE_LSHIFT] = 1;
             KeyboardState()[SDL_SCANCODE_RSHIFT] = 0;
             KeyboardState()[SDL_SCANCODE_A] = 1;
             sample();
             std::memset(KeyboardState(), 0, SDL_NUM_SCANCODES);
             sample();
         }});
    EXPECT_EQ(held, (std::vector<std::array<bool, 4>>{{false, false, false, false},
                                                      {true, false, false, true},
                                                      {true, false, true, true},
                                                      {false, false, false, false}}));
}

// --- Mouse buttons -------------------------------------------------------------------

TEST_F(InputTest, DoubleClickIsADownWithRepeatAndCountsAsWentDown) {
    InitiateWindowed();
    const auto seen = Run({
        [this] {
            Button(SDL_BUTTON_LEFT, true, 50, 60);
            Button(SDL_BUTTON_LEFT, false, 50, 60);
            // The second press has a click count of 2 and becomes an ordinary button-down with the
            // repeat flag. Its release has the same count but gets no flag.
            Button(SDL_BUTTON_LEFT, true, 50, 60, 2);
            Button(SDL_BUTTON_LEFT, false, 50, 60, 2);
        },
        [this] {
            Button(SDL_BUTTON_LEFT, true, 1, 1, 2);  // a double click alone still went down
            Button(SDL_BUTTON_RIGHT, true, 1, 1);
            Button(SDL_BUTTON_MIDDLE, true, 1, 1);
            Button(SDL_BUTTON_X1, true, 1, 1);        // no code: no event
            Button(SDL_BUTTON_MIDDLE, false, 1, 1);
            Button(SDL_BUTTON_RIGHT, false, 1, 1);
            Button(SDL_BUTTON_LEFT, false, 1, 1);
        },
    });
    ASSERT_EQ(seen.size(), 2u);
    const auto& events = seen[0].events;
    ASSERT_EQ(events.size(), 4u);
    const int types[] = {PGE_INPUT_MBUTTONDOWN, PGE_INPUT_MBUTTONUP, PGE_INPUT_MBUTTONDOWN, PGE_INPUT_MBUTTONUP};
    const int flags[] = {0, 0, PGE_INPFLAG_REPEAT, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].type, types[i]);
        EXPECT_EQ(events[i].key, PGE_INPUT_LBUTTON);
        EXPECT_EQ(events[i].flags, flags[i]);
        EXPECT_EQ(events[i].chr, 0);
        EXPECT_EQ(events[i].x, 50.0f);
        EXPECT_EQ(events[i].y, 60.0f);
    }
    EXPECT_TRUE(seen[0].down[1]);
    EXPECT_TRUE(seen[0].up[1]);
    // Mouse buttons share the key code range, so the left button, code 1, also counts as the last
    // key.
    EXPECT_EQ(seen[0].key, 1);

    // Type and key pairs, where 3 is a button press and 4 a release. Seven events were pushed and
    // six are expected, because the X1 button has no code.
    std::vector<std::pair<int, int>> order;
    for (const auto& e : seen[1].events)
        order.emplace_back(e.type, e.key);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 4}, {4, 4}, {4, 2}, {4, 1}}));
    EXPECT_TRUE(seen[1].down[1]);
    EXPECT_EQ(seen[1].key, PGE_INPUT_MBUTTON);
}

// While a button is held the mouse is captured: moves and the release arrive from outside
// the window, clamped to the design area, and the game counts the mouse as over it.
TEST_F(InputTest, CapturedDragOutsideTheWindowIsClampedAndStillReleases) {
    InitiateWindowed();
    static bool focused = false;
    const auto seen = Run({
        [this] {
            // Whether the window gets the keyboard focus depends on the system running the test,
            // so it is noted here and the release position is judged by it later.
            focused = impl_->GetWindow().HasKeyboardFocus();
            Button(SDL_BUTTON_LEFT, true, 10, 20);
        },
        [this] {
            // The design area is 1024×768, so 1023 and 767 are the largest coordinates. The four
            // moves lie beyond the far corner, before the near one, exactly on the last pixel and
            // one pixel past it.
            Motion(1030, 800);
            Motion(-5, -5);
            Motion(1023, 767);
            Motion(1024, 768);
        },
        [this] { Button(SDL_BUTTON_RIGHT, true, 2000, -300); },
        [this] { Button(SDL_BUTTON_RIGHT, false, 2000, -300); },
        [this] { Button(SDL_BUTTON_LEFT, false, -40, 900); },
        [] {},
    });
    ASSERT_EQ(seen.size(), 6u);
    // The press was pushed as an event, yet the button reads as held: buttons are tracked from
    // events, unlike keys, which come from SDL's key array.
    EXPECT_TRUE(seen[0].held[1]);
    EXPECT_TRUE(seen[0].mouseOver);
    EXPECT_EQ(seen[0].events[0].x, 10.0f);
    EXPECT_EQ(seen[0].events[0].y, 20.0f);

    const float expected[][2] = {{1023, 767}, {0, 0}, {1023, 767}, {1023, 767}};
    ASSERT_EQ(seen[1].events.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[1].events[i].x, expected[i][0]) << i;
        EXPECT_EQ(seen[1].events[i].y, expected[i][1]) << i;
    }
    // The stored position is that of the last move, after clamping.
    EXPECT_EQ(seen[1].mouseX, 1023.0f);
    EXPECT_EQ(seen[1].mouseY, 767.0f);

    // Releasing the second button keeps the capture for the first.
    EXPECT_TRUE(seen[3].up[2]);
    EXPECT_FALSE(seen[3].held[2]);
    EXPECT_TRUE(seen[3].held[1]);
    EXPECT_TRUE(seen[3].mouseOver);

    // Only the first event is examined, so a move event caused by putting the pointer back would
    // not disturb the test.
    ASSERT_FALSE(seen[4].events.empty());
    const pgeInputEvent& release = seen[4].events[0];
    EXPECT_EQ(release.type, PGE_INPUT_MBUTTONUP);
    EXPECT_EQ(release.key, PGE_INPUT_LBUTTON);
    // With the keyboard focus the pointer goes back to the stored position; without it the
    // release point itself is clamped.
    EXPECT_EQ(release.x, focused ? 1023.0f : 0.0f);
    // Both routes give 767: the stored y is 767, and the release at 900 is clamped to it. The
    // right button's clicks at y = -300 did not change the stored position.
    EXPECT_EQ(release.y, 767.0f);
    EXPECT_TRUE(seen[4].up[1]);
    EXPECT_FALSE(seen[4].held[1]);
    // With the capture gone, the answer is again whether the pointer is over the window, which
    // depends on the system running the test.
    EXPECT_EQ(seen[5].mouseOver, impl_->GetWindow().HasMouseFocus());
}

// Input_SetMousePos moves the system pointer; the stored position follows its move event.
TEST_F(InputTest, SetMousePosWarpsAndSetMouseCoordsStoresAtOnce) {
    InitiateWindowed();
    // Filled inside the steps, because the positions of interest are those right after each call
    // and not those of the next frame.
    static float before[2], coords[2];
    const auto seen = Run({
        [this] {
            Motion(7, 8);
        },
        [] {
            // The getter still returns 7, 8 straight after this call; 100, 200 appears a frame
            // later together with a move event.
            g_pge->Input_SetMousePos(100, 200);
            g_pge->Input_GetMousePos(&before[0], &before[1]);
        },
        [this] {
            // The opposite of the warp: the new position can be read at once and no move event
            // follows.
            impl_->Input_SetMouseCoords(300, 400);
            g_pge->Input_GetMousePos(&coords[0], &coords[1]);
        },
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(before[0], 7.0f);
    EXPECT_EQ(before[1], 8.0f);
    ASSERT_EQ(seen[1].events.size(), 1u);
    EXPECT_EQ(seen[1].events[0].type, PGE_INPUT_MOUSEMOVE);
    EXPECT_EQ(seen[1].events[0].x, 100.0f);
    EXPECT_EQ(seen[1].events[0].y, 200.0f);
    EXPECT_EQ(seen[1].mouseX, 100.0f);
    EXPECT_EQ(seen[1].mouseY, 200.0f);
    EXPECT_EQ(coords[0], 300.0f);
    EXPECT_EQ(coords[1], 400.0f);
    EXPECT_TRUE(seen[2].events.empty());
    EXPECT_EQ(seen[2].mouseX, 300.0f);
}

// --- Letter-boxing ---------------------------------------------------------------------

TEST_F(InputTest, LetterboxMapsPixelsToGameUnitsAndBack) {
    InitiateLetterboxed();
    struct Case {
        float px, py, gx, gy;
    };
    // Game x is (pixel x - 240) / 1.40625 and y is pixel y / 1.40625. Pixel 960 gives 720 /
    // 1.40625 = 512, and pixel 0, inside the left bar, gives -170.6667. These conversions do not
    // clamp.
    const Case cases[] = {
        {240, 0, 0, 0}, {1680, 1080, 1024, 768}, {960, 540, 512, 384}, {0, 540, -170.6667f, 384}};
    for (const Case& c : cases) {
        float x = c.px, y = c.py;
        impl_->Input_ScreenToGame(&x, &y);
        EXPECT_NEAR(x, c.gx, 1e-3f) << c.px;
        EXPECT_NEAR(y, c.gy, 1e-3f) << c.py;
        // Applied to the converted values, so the round trip must return the original pixels.
        impl_->Input_GameToScreen(&x, &y);
        EXPECT_NEAR(x, c.px, 1e-3f);
        EXPECT_NEAR(y, c.py, 1e-3f);
    }
}

TEST_F(InputTest, LetterboxedPositionsAreClampedToTheVisibleWideView) {
    InitiateLetterboxed();
    // The upper limits replace a value once it reaches the next whole unit. Pixel row 1079 maps to
    // 767.2889 and keeps its fraction, while row 1080 maps to 768 and becomes 767. On the left,
    // -170.6667 is already below the limit and becomes -170.
    struct Case {
        int px, py;
        float gx, gy;
    };
    // Visible game area: x in [-170, 1193], y in [0, 767].
    static const Case cases[] = {
        {0, 540, -170, 384},          {1919, 540, 1193.9555f, 384}, {5000, -100, 1193, 0},
        {960, 1079, 512, 767.2889f},  {960, 1080, 512, 767},        {-300, 2000, -170, 767},
        {960, 540, 512, 384},
    };
    const auto seen = Run({
        [this] {
            for (const Case& c : cases)
                Motion(c.px, c.py);
        },
        [this] {
            // This move sets the stored position to -170, 384, which the two key events that
            // follow must report.
            Motion(0, 540);
            Key(SDL_SCANCODE_SPACE, true, KMOD_NONE, false, " ");
            Key(SDL_SCANCODE_SPACE, false);
            Wheel(-2, 240, 0);
            Button(SDL_BUTTON_LEFT, true, 1680, 1080);
        },
    });
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_EQ(seen[0].events.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(seen[0].events[i].x, cases[i].gx, 1e-3f);
        EXPECT_NEAR(seen[0].events[i].y, cases[i].gy, 1e-3f);
    }
    // The last case is the centre of the screen, and it maps to the centre of the design area.
    EXPECT_EQ(seen[0].mouseX, 512.0f);
    EXPECT_EQ(seen[0].mouseY, 384.0f);

    // Keyboard events carry the stored position; the wheel and buttons their own.
    const auto& events = seen[1].events;
    ASSERT_EQ(events.size(), 5u);
    for (int i : {1, 2}) {
        EXPECT_EQ(events[i].x, -170.0f) << i;
        EXPECT_EQ(events[i].y, 384.0f) << i;
    }
    EXPECT_EQ(events[1].chr, ' ');
    EXPECT_EQ(events[3].wheel, -2);
    // The wheel was turned at pixel 240, 0, the design area's top left corner.
    EXPECT_EQ(events[3].x, 0.0f);
    EXPECT_EQ(events[3].y, 0.0f);
    EXPECT_EQ(events[4].x, 1024.0f);  // inside the wide view: kept
    EXPECT_EQ(events[4].y, 767.0f);   // below the last row: clamped
    // Neither the wheel nor the button event changed the stored position; that takes a move.
    EXPECT_EQ(seen[1].mouseX, -170.0f);
}

// Windowed, the alternative size does not letter-box: pixels are game units.
TEST_F(InputTest, WindowedIgnoresTheAlternativeSize) {
    // Set before the window opens, as in the letter-boxed set-up, but the windowed mode is left
    // on.
    pge_->System_SetStateBool(PGE_ALTERNATIVESIZE, true);
    pge_->System_SetStateInt(PGE_ALTSCREENWIDTH, 1920);
    pge_->System_SetStateInt(PGE_ALTSCREENHEIGHT, 1080);
    InitiateWindowed();
    // With bars, pixel 240 would become game x 0; here it must stay 240.
    float x = 240, y = 7;
    impl_->Input_ScreenToGame(&x, &y);
    EXPECT_EQ(x, 240.0f);
    EXPECT_EQ(y, 7.0f);
}

// --- Cursor --------------------------------------------------------------------------

// The handle is SDL's; an unknown one is refused by SDL and must not crash.
TEST_F(InputTest, SetCursorAcceptsNullAndForeignHandles) {
    InitiateWindowed();
    // Null selects SDL's default cursor instead of leaving the current one in place.
    impl_->System_SetCursor(nullptr);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
    // The address of an ordinary integer serves as a handle that SDL never created.
    int notACursor = 0;
    impl_->System_SetCursor(&notACursor);
    // The refused handle must not become the current cursor; the casts are there because the two
    // pointer types differ.
    EXPECT_NE(static_cast<void*>(SDL_GetCursor()), static_cast<void*>(&notACursor));
    impl_->System_SetCursor(nullptr);
}

} // namespace
