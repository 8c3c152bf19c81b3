#pragma once
// The game's native window on SDL: creating it, changing its mode, its events reduced to what
// the engine handles, keyboard state, and message boxes.

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace host {

class ChildWindow;

// One native event, already reduced to what the engine's window procedure reacts to.
struct WindowEvent {
    enum class Kind {
        None,
        Close,        // close button, Alt+F4 from the window manager, SIGTERM/SIGINT
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        Exposed,
        KeyDown,
        KeyUp,
        Text,         // characters typed, attached to the key-down before them
        MouseMove,
        ButtonDown,
        ButtonUp,
        Wheel,
        Resized,      // the client area has a new size: x × y pixels
    };
    Kind kind = Kind::None;
    int key = 0;          // virtual-key code 0-255 for keys; 1/2/4 for buttons
    int scanCode = 0;
    bool repeat = false;  // key auto-repeat or double click
    bool alt = false;     // Alt held with the key (a "system key")
    int x = 0, y = 0;     // client pixels
    int wheel = 0;        // notches, signed
    int modifiers = 0;    // Modifier bits at the time of the event (keys and mouse)
    // Key-down: the first character its text input produced (0 when none); Text: the
    // character typed without a key-down of its own (IME, the rest of a longer text).
    char32_t character = 0;
};

// Held modifiers and lock toggles, as WindowEvent::modifiers and ModifierState report them.
enum Modifier : int {
    kModShift = 1,
    kModCtrl = 2,
    kModAlt = 4,
    kModCapsLock = 8,
    kModScrollLock = 16,
    kModNumLock = 32,
};

// The game's one window. Created with an OpenGL drawable; the GPU layer makes its context.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window centred on the primary display (windowed) or at the display's
    // origin (full screen at exactly width×height). False with `Error()` set on failure.
    bool Create(const std::string& titleUtf8, int width, int height, bool fullScreen);
    // Opens the window at (0, 0) inside another program's window, given by its X11 window
    // id, with an OpenGL drawable. Only the X11 video driver can do this; with any other
    // driver it fails with `Error()` set.
    bool CreateInside(const std::string& titleUtf8, uintptr_t parent, int width, int height);
    void Destroy();
    bool IsOpen() const { return window_ != nullptr; }

    void SetTitle(const std::string& titleUtf8);
    // Loads a picture file as the window icon, decoded as textures are; false with `Error()`
    // (naming the file) set when it is missing, damaged or too large, and the icon unchanged.
    bool SetIconFromFile(const std::string& path);
    // Full screen at exactly width×height, or windowed at width×height centred. False with
    // `Error()` set when the window or the display refuses.
    bool SetMode(int width, int height, bool fullScreen);
    void Minimize();
    void Hide();
    void Raise();
    void ShowSystemCursor(bool show);
    // The cursor shown over the window: a handle from Cursors.h; null = the standard arrow.
    void SetCursor(void* cursor);
    // Keeps mouse events coming while the pointer is outside the window.
    void CaptureMouse(bool capture);
    // Moves the pointer to client pixel (x, y); a move event follows.
    void WarpMouse(int x, int y);
    bool HasKeyboardFocus() const;
    bool HasMouseFocus() const;
    // The pointer in client pixels (may lie outside the window).
    void CursorPosition(int& x, int& y) const;

    // Removes the next waiting event; false when none waits.
    bool PollEvent(WindowEvent& event);

    SDL_Window* Native() const { return window_; }
    uint32_t Id() const;
    const std::string& Error() const { return error_; }

private:
    SDL_Window* window_ = nullptr;
    // The X11 window SDL adopted, when running inside another program's window.
    std::unique_ptr<ChildWindow> child_;
    std::string error_;
    // Keeps the reason for Error(); always false.
    bool Fail(const std::string& reason);
    // Returns the first character of an SDL text and keeps the rest for the next polls.
    char32_t TakeText(const char* text);
    // Characters of a text input not yet handed out; one event each, in order.
    char pendingText_[32] = {};
    int pendingAt_ = 0;
};

// Maps an SDL scancode to the virtual-key code (0-255) at that key's US-layout position.
int VirtualKeyFromScancode(int scancode);
// True while a key with this virtual-key code is held (keyboard state; any of the keys
// that share the code, e.g. either Shift).
bool IsVirtualKeyHeld(int key);
// The Modifier bits of the keyboard right now.
int ModifierState();

// Shows a modal message box with a warning or error icon. Answers false without showing
// anything when no display can show it or PELORIN_NO_MESSAGE_BOXES=1 is set, so the
// caller can log the text instead.
bool ShowMessageBox(const std::string& titleUtf8, const std::string& textUtf8, bool error,
                    Window* owner);

} // namespace host
