// Keyboard and mouse state, kept from the window's events and polled by the game.
#include "platform/PGE_Impl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The window reports modifiers in the event flags' own bits.
static_assert(host::kModShift == PGE_INPFLAG_SHIFT && host::kModCtrl == PGE_INPFLAG_CTRL &&
                  host::kModAlt == PGE_INPFLAG_ALT && host::kModCapsLock == PGE_INPFLAG_CAPSLOCK &&
                  host::kModScrollLock == PGE_INPFLAG_SCROLLLOCK && host::kModNumLock == PGE_INPFLAG_NUMLOCK,
              "modifier bits");

// Mouse buttons share one code space with the keys, but their held state is kept by the input
// queue, so Input_GetKeyState has to tell the two apart.
bool IsButton(int key) { return key == PGE_INPUT_LBUTTON || key == PGE_INPUT_RBUTTON || key == PGE_INPUT_MBUTTON; }

using NameTable = std::array<const char*, 256>;

// Fills the whole table with "?" first, so a code without a name still yields a printable string.
// The entries are string literals, so a pointer handed out stays valid for the life of the
// program.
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
    // The order of the list is the order of the codes 33 to 40: i = 4 puts "Left Arrow" at 37.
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
    // Covers codes 112 to 123: i = 3 puts "F4" at 115.
    for (int i = 0; i < 12; ++i)
        t[112 + i] = kFunction[i];
    t[144] = "Num Lock";
    t[145] = "Scroll Lock";
    static const char* const kPunctuation[] = {"Semicolon", "Equals", "Comma", "Minus", "Period", "Slash", "Grave"};
    // Covers 186 to 192, so i = 6 puts "Grave" at 192; the brackets and the backslash lie apart
    // and are set one by one.
    for (int i = 0; i < 7; ++i)
        t[186 + i] = kPunctuation[i];
    t[219] = "Left bracket";
    t[220] = "Backslash";
    t[221] = "Right bracket";
    t[222] = "Apostrophe";
    return t;
}

const NameTable kKeyNames = BuildNames();

} // namespace

// Takes the pointer's present place, so a poll before the first mouse event has a position to
// give. The mapping runs in the same order as in BuildInputEvent: window to back buffer, then back
// buffer to game.
void PGE_Impl::InitInput() {
    input_.Reset();
    int x = 0, y = 0;
    window_.CursorPosition(x, y);
    float gx = static_cast<float>(x), gy = static_cast<float>(y);
    ShownArea().WindowToBack(gx, gy);
    Input_ScreenToGame(&gx, &gy);
    input_.SetMouse(gx, gy);
}

// Turns one window event into a queued game event. The position is mapped to game units and held
// inside the visible part; an event without one, such as a key, takes the last known mouse
// position instead. Push comes last, once the position is final.
void PGE_Impl::BuildInputEvent(int type, int key, int flags, char32_t text, bool hasPosition, float x, float y,
                               int wheel) {
    pgeInputEvent event = input_.Begin(type, key, flags, text, wheel);
    if (hasPosition) {
        // The frame may be shown scaled in a window of another size.
        ShownArea().WindowToBack(x, y);
        Input_ScreenToGame(&x, &y);
    }

    if (type == PGE_INPUT_MBUTTONDOWN && InputQueue::InTable(key)) {
        window_.CaptureMouse(true);
    } else if (type == PGE_INPUT_MBUTTONUP && InputQueue::InTable(key)) {
        // Letting go of one of two held buttons keeps the capture, so a drag with the other goes
        // on outside the window.
        if (!input_.AnyButtonHeld())
            window_.CaptureMouse(false);
        // A drag that ended outside brings the pointer back to where the game last saw it.
        if (window_.HasKeyboardFocus()) {
            // The event takes the same stored position the pointer is sent to, so the release is
            // reported there and not outside. The stored values are in game units already: they
            // skip the mapping above but still pass the limits below.
            Input_SetMousePos(input_.MouseX(), input_.MouseY());
            x = input_.MouseX();
            y = input_.MouseY();
            hasPosition = true;
        }
    }

    if (hasPosition) {
        const Letterbox box = CurrentLetterbox();
        const float scale = box.Scale();
        // The margins are wanted in design units, hence the division by the scale. With mx = 100
        // and a design width of 800, x = 50 becomes 100, 699.5 stays, and 700 or more becomes 699.
        const int mx = static_cast<int>(static_cast<float>(box.VisibleExtentX()) / scale);
        const int my = static_cast<int>(static_cast<float>(box.VisibleExtentY()) / scale);
        x = std::max(x, static_cast<float>(mx));
        y = std::max(y, static_cast<float>(my));
        if (x >= static_cast<float>(box.designWidth - mx))
            x = static_cast<float>(box.designWidth - mx - 1);
        if (y >= static_cast<float>(box.designHeight - my))
            y = static_cast<float>(box.designHeight - my - 1);
    } else {
        x = input_.MouseX();
        y = input_.MouseY();
    }
    event.x = x;
    event.y = y;
    input_.Push(event);
}

// A captured mouse counts as over the window, so a drag that leaves it does not read as the mouse
// being gone.
void PGE_Impl::UpdateMouseOver() { input_.SetMouseOver(input_.Captured() || window_.HasMouseFocus()); }

void PGE_Impl::ClearInputQueue() { input_.Clear(); }

void PGE_Impl::Input_GetMousePos(float* x, float* y) {
    if (x)
        *x = input_.MouseX();
    if (y)
        *y = input_.MouseY();
}

// Tells where the frame lies in the window. Without a GL backend, as during InitInput or after
// GraphicsShutdown, the area is fitted from the back buffer size alone, so callers still get one
// to map through.
host::PresentArea PGE_Impl::ShownArea() const {
    if (gl_)
        return gl_->ShownArea();
    const Letterbox box = CurrentLetterbox();
    return host::PresentArea::Fit(box.BackBufferWidth(), box.BackBufferHeight(), 0, 0);
}

// Walks the mapping of BuildInputEvent backwards: game to back buffer, then back buffer to window.
// The window takes whole pixels, so 10.6 is rounded to 11 where a plain cast would give 10.
void PGE_Impl::Input_SetMousePos(float x, float y) {
    Input_GameToScreen(&x, &y);
    ShownArea().BackToWindow(x, y);
    window_.WarpMouse(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// Changes only the stored position, in game units; the pointer on the screen stays where it is.
void PGE_Impl::Input_SetMouseCoords(float x, float y) { input_.SetMouse(x, y); }

int PGE_Impl::Input_GetMouseWheel() { return input_.Wheel(); }
bool PGE_Impl::Input_IsMouseOver() { return input_.MouseOver(); }
bool PGE_Impl::Input_KeyDown(int key) { return input_.KeyDown(key); }
bool PGE_Impl::Input_KeyUp(int key) { return input_.KeyUp(key); }

// Buttons are answered from the input queue's record, keyboard keys by asking the host at the
// moment of the call.
bool PGE_Impl::Input_GetKeyState(int key) {
    if (IsButton(key))
        return input_.ButtonHeld(key);
    return host::IsVirtualKeyHeld(key);
}

// The range check must come before the index; a code outside the table gives the same "?" as one
// without a name.
const char* PGE_Impl::Input_GetKeyName(int key) { return InputQueue::InTable(key) ? kKeyNames[key] : "?"; }
int PGE_Impl::Input_GetKey() { return input_.LastKey(); }
int PGE_Impl::Input_GetChar() { return input_.LastChar(); }

bool PGE_Impl::Input_GetEvent(pgeInputEvent* event) { return input_.Next(event); }

// Takes off the box's offset, then its scale. Left is subtracted but Top is added, as the two
// carry opposite signs. With Left = 80, Top = -60 and a scale of 1.25, the point 480, 300 becomes
// 320, 192. Either pointer may be null.
void PGE_Impl::Input_ScreenToGame(float* x, float* y) {
    const Letterbox box = CurrentLetterbox();
    const float scale = box.Scale();
    if (x)
        *x = (*x - static_cast<float>(box.Left())) / scale;
    if (y)
        *y = (*y + static_cast<float>(box.Top())) / scale;
}

// The exact inverse of Input_ScreenToGame, scale first and offset second: 320 * 1.25 + 80 gives
// 480 again. Change both together, or a warped pointer lands elsewhere than its events report.
void PGE_Impl::Input_GameToScreen(float* x, float* y) {
    const Letterbox box = CurrentLetterbox();
    const float scale = box.Scale();
    if (x)
        *x = *x * scale + static_cast<float>(box.Left());
    if (y)
        *y = *y * scale - static_cast<float>(box.Top());
}

void PGE_Impl::System_SetCursor(pgeCursor cursor) {
    // Remembered so that System_FreeCursor can tell whether the cursor it frees is the one
    // showing.
    cursor_ = cursor;
    window_.SetCursor(cursor);
}

pgeCursor PGE_Impl::System_GetStandardCursor(pgeStandardCursor kind) { return host::GetStandardCursor(kind); }

// Copies a region of the texture's pixels and makes a cursor from the copy. The region is clipped
// to the image: x = -4 and width = 32 on an image 16 wide leave columns 0 to 15. A region wholly
// outside gives null.
pgeCursor PGE_Impl::System_CreateCursor(pgeTexture texture, int x, int y, int width, int height, int hotX,
                                        int hotY) {
    const uint8_t* pixels = renderer_.TexturePixels(texture);
    if (!pixels || width <= 0 || height <= 0)
        return nullptr;
    const int imageWidth = renderer_.TextureWidth(texture, true);
    const int imageHeight = renderer_.TextureHeight(texture, true);
    // In 64 bits: x + width may pass INT_MAX.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, imageWidth);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, imageHeight);
    if (left >= right || top >= bottom)
        return nullptr;
    const int cutWidth = static_cast<int>(right - left);
    const int cutHeight = static_cast<int>(bottom - top);
    const size_t rowBytes = static_cast<size_t>(cutWidth) * 4;
    std::vector<uint8_t> cut(rowBytes * static_cast<size_t>(cutHeight));
    for (int row = 0; row < cutHeight; ++row) {
        // Source rows are imageWidth pixels apart, while the copy is packed to the cut's own
        // width. With imageWidth = 64, left = 8 and top = 2, row 1 starts at (3 * 64 + 8) * 4 =
        // 800.
        const size_t from =
            (static_cast<size_t>(top + row) * static_cast<size_t>(imageWidth) + static_cast<size_t>(left)) * 4;
        std::copy_n(pixels + from, rowBytes, cut.data() + static_cast<size_t>(row) * rowBytes);
    }
    // The hot spot keeps its place in the art when the region loses its left or top edge.
    const int64_t spotX = std::clamp<int64_t>(int64_t{hotX} - (left - x), 0, cutWidth - 1);
    // With y = -4 and hotY = 10 four rows are lost and the spot moves to 6; a spot inside the lost
    // rows is held at 0.
    const int64_t spotY = std::clamp<int64_t>(int64_t{hotY} - (top - y), 0, cutHeight - 1);
    // The pixels die with this call, so a cursor maker must not keep the pointer.
    return makeCursor_(cut.data(), cutWidth, cutHeight, static_cast<int>(spotX), static_cast<int>(spotY));
}

void PGE_Impl::System_FreeCursor(pgeCursor cursor) {
    if (!cursor || host::IsStandardCursor(cursor))
        return;
    // SDL must never be left showing a freed cursor.
    if (cursor == cursor_)
        System_SetCursor(nullptr);
    freeCursor_(cursor);
}

// An empty function brings back the host's own. Replace the two as a pair, since freeCursor_ is
// given what makeCursor_ returned.
void PGE_Impl::UseCursorFunctions(CursorMaker make, CursorFreer free) {
    makeCursor_ = make ? std::move(make) : CursorMaker(host::CreateColorCursor);
    freeCursor_ = free ? std::move(free) : CursorFreer(host::FreeCursor);
}
