#include "host/window/ChildWindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace host {
namespace {

// Xlib reports a bad parent id through the error handler, which by default ends the process.
bool g_requestFailed = false;

int NoteError(Display*, XErrorEvent*) {
    g_requestFailed = true;
    return 0;
}

} // namespace

ChildWindow::~ChildWindow() { Destroy(); }

bool ChildWindow::Create(unsigned long parent, int width, int height) {
    Destroy();
    if (parent == 0 || width <= 0 || height <= 0) {
        error_ = "no parent window or no size";
        return false;
    }
    display_ = XOpenDisplay(nullptr);
    if (!display_) {
        error_ = "the X display cannot be opened";
        return false;
    }
    g_requestFailed = false;
    XErrorHandler previous = XSetErrorHandler(NoteError);
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, parent, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 0, BlackPixel(display_, screen),
                                  BlackPixel(display_, screen));
    XMapWindow(display_, window_);
    // The errors of both requests have arrived once the server answered this round trip.
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (g_requestFailed) {
        error_ = "the parent window refused a child window";
        Destroy();
        return false;
    }
    return true;
}

bool ChildWindow::DeliverEventsTo(SDL_Window* adopted) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(adopted, &info) || info.subsystem != SDL_SYSWM_X11) {
        error_ = "the adopted window has no X11 connection";
        return false;
    }
    // Event masks belong to a connection: the one selected here is SDL's, not ours.
    XSelectInput(info.info.x11.display, window_,
                 FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask | ButtonPressMask |
                     ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask | PropertyChangeMask |
                     StructureNotifyMask | KeymapStateMask);
    XFlush(info.info.x11.display);
    return true;
}

void ChildWindow::Destroy() {
    if (!display_)
        return;
    if (window_ != 0) {
        // A parent that went first took our window with it; that error is expected.
        XErrorHandler previous = XSetErrorHandler(NoteError);
        XDestroyWindow(display_, window_);
        XSync(display_, False);
        XSetErrorHandler(previous);
    }
    window_ = 0;
    XCloseDisplay(display_);
    display_ = nullptr;
}

} // namespace host
