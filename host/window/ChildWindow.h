#pragma once
// A plain X11 window made inside another program's window, for SDL to adopt as the game's
// window when the engine runs as a child of that program.

#include <string>

struct _XDisplay;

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
