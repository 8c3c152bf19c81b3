/*
 * Wraps one SDL window, either top-level or adopted inside another program's X11 window, and turns
 * SDL's event queue into WindowEvents, one per PollEvent call. Creating a window destroys the
 * previous one first, and failures leave their reason in error_. Text can hold several characters
 * where an event carries one: TakeText hands out the first and parks the rest in pendingText_,
 * which PollEvent empties before it asks SDL for more. Calls that need a window do nothing or fail
 * when none is open.
 */
#include "host/window/Window.h"
#include "host/window/ChildWindow.h"
#include "host/window/Cursors.h"
#include "host/window/DisplaySource.h"

#include "host/fs/FileIO.h"
#include "host/image/ImageDecoder.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace host {
namespace {

// Window icons are small pictures; anything far larger is not one.
constexpr unsigned kMaxIconSide = 1024;
// 16 MiB (16 × 1,048,576 bytes), a limit on the file as read; kMaxIconSide separately limits the
// decoded picture.
constexpr std::size_t kMaxIconFileBytes = 16u << 20;

// Uses the virtual-key numbers of the mouse buttons, which is why middle is 4 and not 3. The 0 for
// other buttons makes PollEvent pass over them.
int ButtonKey(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
    }
}

// Decodes one UTF-8 sequence; malformed input yields U+FFFD and consumes one byte.
char32_t NextCodePoint(const char*& p) {
    // Unsigned, because plain char may be signed and bytes from 0x80 up would then compare as
    // negative.
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    int length = 0;
    char32_t cp = 0;
    // The lead byte gives the length and the top bits of the character. For E2 82 AC, length is 3
    // and cp starts at 2; the loop makes it 0x82, then 0x20AC, the euro sign.
    if (s[0] < 0x80) { length = 1; cp = s[0]; }
    else if ((s[0] & 0xE0) == 0xC0) { length = 2; cp = s[0] & 0x1F; }
    else if ((s[0] & 0xF0) == 0xE0) { length = 3; cp = s[0] & 0x0F; }
    else if ((s[0] & 0xF8) == 0xF0) { length = 4; cp = s[0] & 0x07; }
    else { ++p; return 0xFFFD; }
    for (int i = 1; i < length; ++i) {
        // The terminating zero fails this test too, so a sequence cut short is never read past the
        // string's end.
        if ((s[i] & 0xC0) != 0x80) { ++p; return 0xFFFD; }
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    p += length;
    return cp;
}

// SDL's shift, control and alt masks each cover the left and right key, so either one sets the
// bit.
int ModifierBits(uint16_t mod) {
    int bits = 0;
    if (mod & KMOD_SHIFT)
        bits |= kModShift;
    if (mod & KMOD_CTRL)
        bits |= kModCtrl;
    if (mod & KMOD_ALT)
        bits |= kModAlt;
    if (mod & KMOD_CAPS)
        bits |= kModCapsLock;
    if (mod & KMOD_SCROLL)
        bits |= kModScrollLock;
    if (mod & KMOD_NUM)
        bits |= kModNumLock;
    return bits;
}

// Without a real screen nobody could dismiss a box, and the caller would wait on it.
bool DisplayCanShowBoxes() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

} // namespace

Window::Window() = default;
Window::~Window() { Destroy(); }

bool Window::Create(const std::string& titleUtf8, int width, int height, bool fullScreen) {
    // Happens before anything can fail, so after a failed call the previous window is gone as
    // well.
    Destroy();
    if (!EnsureVideo()) {
        error_ = SDL_GetError();
        return false;
    }
    uint32_t flags = SDL_WINDOW_OPENGL;
    if (fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN;
    const int position = fullScreen ? 0 : SDL_WINDOWPOS_CENTERED;
    window_ = SDL_CreateWindow(titleUtf8.c_str(), position, position, width, height, flags);
    if (!window_) {
        error_ = SDL_GetError();
        return false;
    }
    // SDL sends text events only while text input is on; Destroy turns it off again.
    SDL_StartTextInput();
    return true;
}

bool Window::CreateInside(const std::string& titleUtf8, uintptr_t parent, int width, int height) {
    Destroy();
    if (!EnsureVideo()) {
        error_ = SDL_GetError();
        return false;
    }
    // A window inside a foreign one needs window ids of a shared display server: X11 has
    // them; offscreen has no server and Wayland gives no client another's surface.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return Fail("a parent window needs the x11 video driver");
    // Held locally until every step has succeeded, so each early return closes the X11 window
    // through its destructor.
    auto child = std::make_unique<ChildWindow>();
    if (!child->Create(parent, width, height))
        return Fail(child->Error());
    // Without the hint SDL adopts the window for its 2D renderer only and refuses a GL context.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    window_ = SDL_CreateWindowFrom(reinterpret_cast<void*>(child->Id()));
    if (!window_) {
        error_ = SDL_GetError();
        return false;
    }
    // Has to follow the adoption, since SDL's X11 connection is looked up through window_. On
    // failure SDL's window goes first, then the child as it leaves scope.
    if (!child->DeliverEventsTo(window_)) {
        Fail(child->Error());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    child_ = std::move(child);
    SDL_SetWindowTitle(window_, titleUtf8.c_str());
    SDL_StartTextInput();
    return true;
}

void Window::Destroy() {
    // Characters left over from the old window must not turn up as input to the next one.
    pendingText_[0] = 0;
    pendingAt_ = 0;
    if (window_) {
        SDL_StopTextInput();
        // SDL leaves an adopted window to its maker: ours goes right after.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    // Comes after SDL has let go of the window, as the child owns the X11 window SDL had adopted.
    // For a top-level window it is null and this does nothing.
    child_.reset();
}

void Window::SetTitle(const std::string& titleUtf8) {
    if (window_)
        SDL_SetWindowTitle(window_, titleUtf8.c_str());
}

// Reads, decodes and copies the picture in turn; a failure at any step leaves the window's current
// icon as it was.
bool Window::SetIconFromFile(const std::string& path) {
    if (!window_)
        return Fail("no window is open");
    std::string bytes;
    switch (ReadWholeFile(path, bytes, ReadOptions{true, kMaxIconFileBytes})) {
    case ReadStatus::Ok: break;
    case ReadStatus::Missing: return Fail("the icon file is missing: " + path);
    case ReadStatus::Failed: return Fail("the icon file cannot be read or is too large: " + path);
    }
    const DecodedImage image =
        ImageDecoder(kMaxIconSide).Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    switch (image.status) {
    case ImageStatus::Ok: break;
    case ImageStatus::TooLarge: return Fail("the icon is too large a picture: " + path);
    case ImageStatus::Unreadable: return Fail("the icon is no picture that can be read, or is damaged: " + path);
    case ImageStatus::NotConverted: return Fail("the icon cannot be converted to 32-bit pixels: " + path);
    }
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    // SDL chooses the pitch, which may be wider than width × 4, so the pixels are copied row by
    // row rather than in one block.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return Fail(SDL_GetError());
    // B,G,R,A bytes are ARGB8888 little-endian.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                    image.pixels.data() + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    // SDL keeps its own copy of the icon, so the surface can be freed at once.
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return true;
}

bool Window::SetMode(int width, int height, bool fullScreen) {
    if (!window_)
        return Fail("no window is open");
    if (fullScreen) {
        // The caller chose an existing mode from the display list; SDL applies it exactly.
        SDL_DisplayMode mode{};
        // Format and refresh rate stay 0, which leaves their choice to SDL.
        mode.w = width;
        mode.h = height;
        // Set before the switch, so that the window enters full screen in this mode.
        if (SDL_SetWindowDisplayMode(window_, &mode) != 0)
            return Fail(SDL_GetError());
        if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)
            return Fail(SDL_GetError());
        return true;
    }
    // Full screen is left first, so that the size and centring below apply to the ordinary window.
    if (SDL_SetWindowFullscreen(window_, 0) != 0)
        return Fail(SDL_GetError());
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

// Returns false so that callers can record the reason and leave in one statement.
bool Window::Fail(const std::string& reason) {
    error_ = reason;
    return false;
}

void Window::Minimize() {
    if (window_)
        SDL_MinimizeWindow(window_);
}

void Window::Hide() {
    if (window_)
        SDL_HideWindow(window_);
}

void Window::Raise() {
    if (window_)
        SDL_RaiseWindow(window_);
}

// Needs no open window: SDL keeps cursor visibility for the whole process.
void Window::ShowSystemCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

void Window::SetCursor(void* cursor) {
    // SDL_SetCursor(null) only redraws; the arrow has to be named.
    if (SDL_Cursor* shown = NativeCursor(cursor))
        SDL_SetCursor(shown);
}

// While captured, the mouse keeps reporting to this window even outside it, so a drag can be
// followed to its release.
void Window::CaptureMouse(bool capture) {
    if (window_)
        SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
}

void Window::WarpMouse(int x, int y) {
    if (window_)
        SDL_WarpMouseInWindow(window_, x, y);
}

bool Window::HasKeyboardFocus() const { return window_ && SDL_GetKeyboardFocus() == window_; }
bool Window::HasMouseFocus() const { return window_ && SDL_GetMouseFocus() == window_; }

void Window::CursorPosition(int& x, int& y) const {
    x = y = 0;
    if (!window_)
        return;
    // With mouse focus SDL already has the position relative to the window. Otherwise it is worked
    // out from the desktop: pointer at 500, window at 300 gives 200, and a pointer left of or
    // above the window gives a negative value.
    if (SDL_GetMouseFocus() == window_) {
        SDL_GetMouseState(&x, &y);
        return;
    }
    int wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_GetWindowPosition(window_, &wx, &wy);
    x -= wx;
    y -= wy;
}

// SDL gives no window the id 0, so 0 can stand for no window.
uint32_t Window::Id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

bool Window::PollEvent(WindowEvent& event) {
    static_assert(sizeof pendingText_ >= SDL_TEXTINPUTEVENT_TEXT_SIZE, "room for one text event");
    // pendingAt_ rests on the terminating zero once the text is used up. Leftover characters go
    // out before newer events, which keeps typing in order and means TakeText never overwrites
    // text still waiting.
    if (pendingText_[pendingAt_] != 0) {
        event = WindowEvent{};
        event.kind = WindowEvent::Kind::Text;
        const char* p = pendingText_ + pendingAt_;
        event.character = NextCodePoint(p);
        pendingAt_ = static_cast<int>(p - pendingText_);
        return true;
    }
    SDL_Event e;
    // Events with no counterpart break out of the switch and the loop tries the next, so one call
    // may consume several SDL events.
    while (SDL_PollEvent(&e)) {
        event = WindowEvent{};
        switch (e.type) {
        case SDL_QUIT:
            event.kind = WindowEvent::Kind::Close;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: event.kind = WindowEvent::Kind::Close; return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED: event.kind = WindowEvent::Kind::FocusGained; return true;
            case SDL_WINDOWEVENT_FOCUS_LOST: event.kind = WindowEvent::Kind::FocusLost; return true;
            case SDL_WINDOWEVENT_MINIMIZED: event.kind = WindowEvent::Kind::Minimized; return true;
            case SDL_WINDOWEVENT_RESTORED: event.kind = WindowEvent::Kind::Restored; return true;
            case SDL_WINDOWEVENT_EXPOSED: event.kind = WindowEvent::Kind::Exposed; return true;
            // Sent for size changes made by the program as well as by the user, unlike SDL's
            // RESIZED event; data1 and data2 are the new width and height.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                event.kind = WindowEvent::Kind::Resized;
                event.x = e.window.data1;
                event.y = e.window.data2;
                return true;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            event.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
            event.scanCode = e.key.keysym.scancode;
            // May be 0 for a key the table lacks; the event is still reported, with its scancode.
            event.key = VirtualKeyFromScancode(e.key.keysym.scancode);
            event.repeat = e.key.repeat != 0;
            event.modifiers = ModifierBits(e.key.keysym.mod);
            event.alt = (event.modifiers & kModAlt) != 0;
            // SDL queues a key's text right behind its key-down; the pair becomes one event.
            if (e.type == SDL_KEYDOWN) {
                SDL_Event next;
                // The peek accepts any type, so only text directly behind the key-down is paired
                // with it. The second call then removes that same event, so it is not reported
                // again as Text.
                if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                    next.type == SDL_TEXTINPUT &&
                    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1)
                    event.character = TakeText(next.text.text);
            }
            return true;
        case SDL_TEXTINPUT:
            if (e.text.text[0] == 0)
                break;
            event.kind = WindowEvent::Kind::Text;
            event.character = TakeText(e.text.text);
            return true;
        case SDL_MOUSEMOTION:
            event.kind = WindowEvent::Kind::MouseMove;
            event.x = e.motion.x;
            event.y = e.motion.y;
            // SDL's mouse events carry no modifiers, so the state at the time of polling is used.
            event.modifiers = ModifierState();
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            event.key = ButtonKey(e.button.button);
            if (event.key == 0)
                break;
            event.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::ButtonDown : WindowEvent::Kind::ButtonUp;
            // SDL counts quick successive clicks, so the second press of a double click is marked
            // as a repeat, and so is a third.
            event.repeat = e.type == SDL_MOUSEBUTTONDOWN && e.button.clicks >= 2;
            event.x = e.button.x;
            event.y = e.button.y;
            event.modifiers = ModifierState();
            return true;
        case SDL_MOUSEWHEEL:
            // Only the vertical wheel; a sideways tilt has no event of its own.
            if (e.wheel.y == 0)
                break;
            event.kind = WindowEvent::Kind::Wheel;
            // Flipped is SDL's mark for natural scrolling; negating it gives the same sign for the
            // same wheel movement under either setting.
            event.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            event.x = e.wheel.mouseX;
            event.y = e.wheel.mouseY;
            event.modifiers = ModifierState();
            return true;
        default:
            break;
        }
    }
    // The queue is empty; `event` means something only when true was returned.
    return false;
}

// For the text "ab" this returns 'a' and stores "b", which the next PollEvent reports as a Text
// event of its own.
char32_t Window::TakeText(const char* text) {
    const char* p = text;
    const char32_t first = NextCodePoint(p);
    std::strncpy(pendingText_, p, sizeof pendingText_ - 1);
    // strncpy writes no terminator when the text fills the space it is given, and PollEvent relies
    // on finding one.
    pendingText_[sizeof pendingText_ - 1] = 0;
    pendingAt_ = 0;
    return first;
}

int ModifierState() { return ModifierBits(SDL_GetModState()); }

// True only if SDL showed the box, and then only after the user closed it; false tells the caller
// that the message was not seen.
bool ShowMessageBox(const std::string& titleUtf8, const std::string& textUtf8, bool error, Window* owner) {
    const char* off = std::getenv("PELORIN_NO_MESSAGE_BOXES");
    // Only the exact value 1 suppresses boxes; any other value leaves them on.
    if (off && std::strcmp(off, "1") == 0)
        return false;
    // Video has to be started first, because DisplayCanShowBoxes asks for the current driver,
    // which SDL does not name before that.
    if (!EnsureVideo() || !DisplayCanShowBoxes())
        return false;
    const uint32_t flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    return SDL_ShowSimpleMessageBox(flags, titleUtf8.c_str(), textUtf8.c_str(),
                                    owner ? owner->Native() : nullptr) == 0;
}

} // namespace host
