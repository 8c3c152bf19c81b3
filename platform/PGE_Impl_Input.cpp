// Keyboard and mouse state, kept from the window's events and polled by the game.
#include "platform/PGE_Impl.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kVkBackspace = 8;
constexpr int kVkTab = 9;
constexpr int kVkEnter = 13;
constexpr int kVkEscape = 27;

// The window reports modifiers in the event flags' own bits.
static_assert(host::kModShift == PGE_INPFLAG_SHIFT && host::kModCtrl == PGE_INPFLAG_CTRL &&
                  host::kModAlt == PGE_INPFLAG_ALT && host::kModCapsLock == PGE_INPFLAG_CAPSLOCK &&
                  host::kModScrollLock == PGE_INPFLAG_SCROLLLOCK && host::kModNumLock == PGE_INPFLAG_NUMLOCK,
              "modifier bits");

bool InTable(int key) { return key >= 0 && key < 256; }
bool IsButton(int key) { return key == PGE_INPUT_LBUTTON || key == PGE_INPUT_RBUTTON || key == PGE_INPUT_MBUTTON; }

using NameTable = std::array<const char*, 256>;

NameTable BuildNames() {
    NameTable t;
    t.fill("?");
    t[1] = "Left Mouse Button";
    t[2] = "Right Mouse Button";
    t[4] = "Middle Mouse Button";
    t[8] = "Backspace";
    t[9] = "Tab";
    t[13] = "Enter";
    t[16] = "Shift";
    t[17] = "Ctrl";
    t[18] = "Alt";
    t[19] = "Pause";
    t[20] = "Caps Lock";
    t[27] = "Escape";
    t[32] = "Space";
    static const char* const kNavigation[] = {"Page Up",    "Page Down", "End",         "Home",
                                              "Left Arrow", "Up Arrow",  "Right Arrow", "Down Arrow"};
    for (int i = 0; i < 8; ++i)
        t[33 + i] = kNavigation[i];
    t[45] = "Insert";
    t[46] = "Delete";
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 10; ++i)
        t[48 + i] = kDigits[i];
    static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                           "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i)
        t[65 + i] = kLetters[i];
    t[91] = "Left Win";
    t[92] = "Right Win";
    t[93] = "Application";
    static const char* const kNumPad[] = {"NumPad 0", "NumPad 1", "NumPad 2", "NumPad 3", "NumPad 4",
                                          "NumPad 5", "NumPad 6", "NumPad 7", "NumPad 8", "NumPad 9"};
    for (int i = 0; i < 10; ++i)
        t[96 + i] = kNumPad[i];
    t[106] = "Multiply";
    t[107] = "Add";
    t[109] = "Subtract";
    t[110] = "Decimal";
    t[111] = "Divide";
    static const char* const kFunction[] = {"F1", "F2", "F3", "F4", "F5",  "F6",
                                            "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i)
        t[112 + i] = kFunction[i];
    t[144] = "Num Lock";
    t[145] = "Scroll Lock";
    static const char* const kPunctuation[] = {"Semicolon", "Equals", "Comma", "Minus", "Period", "Slash", "Grave"};
    for (int i = 0; i < 7; ++i)
        t[186 + i] = kPunctuation[i];
    t[219] = "Left bracket";
    t[220] = "Backslash";
    t[221] = "Right bracket";
    t[222] = "Apostrophe";
    return t;
}

const NameTable kKeyNames = BuildNames();

// Keys whose character text input never reports: the control characters.
int ControlCharacter(int key, int flags) {
    switch (key) {
    case kVkEnter: return 13;
    case kVkBackspace: return 8;
    case kVkEscape: return 27;
    case kVkTab: return 9;
    default: break;
    }
    // Ctrl+Alt is AltGr on many layouts; those keys type their printed character.
    const bool ctrlOnly = (flags & PGE_INPFLAG_CTRL) && !(flags & PGE_INPFLAG_ALT);
    if (ctrlOnly && key >= 'A' && key <= 'Z')
        return key - 'A' + 1;
    return 0;
}

} // namespace

void PGE_Impl::InitInput() {
    ClearInputQueue();
    input_.keysHeld.fill(false);
    input_.captured = false;
    input_.keyChars.fill(0);
    int x = 0, y = 0;
    window_.CursorPosition(x, y);
    float gx = static_cast<float>(x), gy = static_cast<float>(y);
    Input_ScreenToGame(&gx, &gy);
    input_.mouseX = gx;
    input_.mouseY = gy;
}

void PGE_Impl::BuildInputEvent(int type, int key, int flags, char32_t text, bool hasPosition, float x, float y,
                               int wheel) {
    pgeInputEvent event{};
    event.type = type;
    event.key = key;
    event.flags = flags;
    const bool inTable = InTable(key);
    switch (type) {
    case PGE_INPUT_KEYDOWN:
        if (inTable && !(flags & PGE_INPFLAG_REPEAT))
            input_.keysDown[key] = true;
        event.chr = ControlCharacter(key, flags);
        if (event.chr == 0)
            event.chr = static_cast<int>(text);
        if (inTable)
            input_.keyChars[key] = event.chr;
        break;
    case PGE_INPUT_KEYUP:
        if (inTable) {
            input_.keysUp[key] = true;
            event.chr = input_.keyChars[key];
        }
        break;
    case PGE_INPUT_MOUSEWHEEL:
        event.key = 0;
        event.wheel = wheel;
        break;
    default:
        break;
    }
    if (hasPosition)
        Input_ScreenToGame(&x, &y);

    if (type == PGE_INPUT_MBUTTONDOWN && inTable) {
        input_.keysDown[key] = true;
        input_.keysHeld[key] = true;
        window_.CaptureMouse(true);
        input_.captured = true;
    } else if (type == PGE_INPUT_MBUTTONUP && inTable) {
        input_.keysUp[key] = true;
        input_.keysHeld[key] = false;
        // Capture stays while another button is held, so its release still arrives.
        if (!input_.keysHeld[PGE_INPUT_LBUTTON] && !input_.keysHeld[PGE_INPUT_RBUTTON] &&
            !input_.keysHeld[PGE_INPUT_MBUTTON]) {
            window_.CaptureMouse(false);
            input_.captured = false;
        }
        // A drag that ended outside brings the pointer back to where the game last saw it.
        if (window_.HasKeyboardFocus()) {
            Input_SetMousePos(input_.mouseX, input_.mouseY);
            x = input_.mouseX;
            y = input_.mouseY;
            hasPosition = true;
        }
    }

    if (hasPosition) {
        const Letterbox box = CurrentLetterbox();
        const float scale = box.Scale();
        const int mx = static_cast<int>(static_cast<float>(box.VisibleExtentX()) / scale);
        const int my = static_cast<int>(static_cast<float>(box.VisibleExtentY()) / scale);
        x = std::max(x, static_cast<float>(mx));
        y = std::max(y, static_cast<float>(my));
        if (x >= static_cast<float>(box.designWidth - mx))
            x = static_cast<float>(box.designWidth - mx - 1);
        if (y >= static_cast<float>(box.designHeight - my))
            y = static_cast<float>(box.designHeight - my - 1);
    } else {
        x = input_.mouseX;
        y = input_.mouseY;
    }
    event.x = x;
    event.y = y;
    input_.events.push_back(event);

    switch (type) {
    case PGE_INPUT_KEYDOWN:
    case PGE_INPUT_MBUTTONDOWN:
        input_.lastKey = event.key;
        input_.lastChar = event.chr;
        break;
    case PGE_INPUT_MOUSEMOVE:
        input_.mouseX = event.x;
        input_.mouseY = event.y;
        break;
    case PGE_INPUT_MOUSEWHEEL:
        input_.wheel += event.wheel;
        break;
    default:
        break;
    }
}

void PGE_Impl::UpdateMouseOver() {
    input_.mouseOver = input_.captured || window_.HasMouseFocus();
}

void PGE_Impl::ClearInputQueue() {
    if (input_.events.capacity() < 64)
        input_.events.reserve(64);
    input_.events.clear();  // keeps its capacity: no allocation per frame
    input_.nextEvent = 0;
    input_.keysDown.fill(false);
    input_.keysUp.fill(false);
    input_.wheel = 0;
    input_.lastKey = 0;
    input_.lastChar = 0;
}

void PGE_Impl::Input_GetMousePos(float* x, float* y) {
    if (x)
        *x = input_.mouseX;
    if (y)
        *y = input_.mouseY;
}

void PGE_Impl::Input_SetMousePos(float x, float y) {
    Input_GameToScreen(&x, &y);
    window_.WarpMouse(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

void PGE_Impl::Input_SetMouseCoords(float x, float y) {
    input_.mouseX = x;
    input_.mouseY = y;
}

int PGE_Impl::Input_GetMouseWheel() { return input_.wheel; }
bool PGE_Impl::Input_IsMouseOver() { return input_.mouseOver; }
bool PGE_Impl::Input_KeyDown(int key) { return InTable(key) && input_.keysDown[key]; }
bool PGE_Impl::Input_KeyUp(int key) { return InTable(key) && input_.keysUp[key]; }

bool PGE_Impl::Input_GetKeyState(int key) {
    if (IsButton(key))
        return input_.keysHeld[key];
    return host::IsVirtualKeyHeld(key);
}

const char* PGE_Impl::Input_GetKeyName(int key) { return InTable(key) ? kKeyNames[key] : "?"; }
int PGE_Impl::Input_GetKey() { return input_.lastKey; }
int PGE_Impl::Input_GetChar() { return input_.lastChar; }

bool PGE_Impl::Input_GetEvent(pgeInputEvent* event) {
    if (input_.nextEvent >= input_.events.size())
        return false;
    if (event)
        *event = input_.events[input_.nextEvent];
    ++input_.nextEvent;
    return true;
}

void PGE_Impl::Input_ScreenToGame(float* x, float* y) {
    const Letterbox box = CurrentLetterbox();
    const float scale = box.Scale();
    if (x)
        *x = (*x - static_cast<float>(box.Left())) / scale;
    if (y)
        *y = (*y + static_cast<float>(box.Top())) / scale;
}

void PGE_Impl::Input_GameToScreen(float* x, float* y) {
    const Letterbox box = CurrentLetterbox();
    const float scale = box.Scale();
    if (x)
        *x = *x * scale + static_cast<float>(box.Left());
    if (y)
        *y = *y * scale - static_cast<float>(box.Top());
}

void PGE_Impl::System_SetCursor(pgeCursor cursor) {
    input_.cursor = cursor;
    window_.SetCursor(cursor);
}
