#pragma once
// A plain X11 window made inside another program's window, for SDL to adopt as the game's
// window when the engine runs as a child of that program.

#include <string>

struct _XDisplay;
struct SDL_Window;

namespace host {

class ChildWindow {
public:
    ChildWindow() = default;
    ~ChildWindow();
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;

    // Makes and maps a width×height window at (0, 0) inside `parent` (an X11 window id) on
    // the display named by DISPLAY. False with `Error()` set on failure.
    bool Create(unsigned long parent, int width, int height);
    // SDL reads the X11 events of windows it adopts only if asked for them: asks for the ones
    // its own windows get, on the connection of `adopted`, so input, focus and size changes
    // reach its queue. False with `Error()` set when SDL's connection cannot be reached.
    bool DeliverEventsTo(SDL_Window* adopted);
    void Destroy();
    // The X11 id of the window; 0 when none exists.
    unsigned long Id() const { return window_; }
    const std::string& Error() const { return error_; }

private:
    // Our own connection: the window must outlive nothing of SDL's, and SDL closes its own.
    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    std::string error_;
};

} // namespace host
