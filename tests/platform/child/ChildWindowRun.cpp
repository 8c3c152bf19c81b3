// Runs the engine inside the X11 window given as the first argument and prints what it saw,
// one "name value" line per fact, for ChildWindowTest to check. Started with the x11 video
// driver on a private X server. With "pointer" as the argument it runs in a window of its own
// instead and moves the X pointer into and out of it; with "resized" it runs in a window of its
// own that the X server gives another size, as a tiling window manager does, and reads the
// picture and the pointer there.
#include "platform/PGE.h"
#include "platform/PGE_Impl.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>
#include <vector>

namespace {

PGE* g_pge = nullptr;
int g_frames = 0;
int g_restores = 0;

bool Frame() {
    ++g_frames;
    return false;
}

bool Render() {
    if (g_pge->Gfx_BeginScene()) {
        g_pge->Gfx_Clear(0xFF3366CC);
        g_pge->Gfx_EndScene();
    }
    return false;
}

bool Restore() {
    ++g_restores;
    return true;
}

// The parent's children as the X server sees them; the position and size of the first.
void PrintChildren(Display* display, Window parent, const char* prefix) {
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, parent, &root, &parentOfParent, &children, &count);
    std::printf("%s.children %u\n", prefix, count);
    if (count > 0) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, children[0], &attributes);
        std::printf("%s.geometry %d %d %d %d\n", prefix, attributes.x, attributes.y, attributes.width,
                    attributes.height);
    }
    if (children)
        XFree(children);
}

void PrintBackBuffer(const char* prefix) {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    if (!PGE_Impl::Instance()->ReadBackBuffer(width, height, bgra) || bgra.size() < 4) {
        std::printf("%s.backbuffer none\n", prefix);
        return;
    }
    // The last pixel: a clear that missed part of a resized buffer shows there first.
    const size_t at = bgra.size() - 4;
    std::printf("%s.backbuffer %d %d\n", prefix, width, height);
    std::printf("%s.pixel %02X%02X%02X\n", prefix, bgra[at + 2], bgra[at + 1], bgra[at]);
}

Window FirstChild(Display* display, Window parent) {
    Window root = 0, parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, parent, &root, &parentOfParent, &children, &count);
    const Window first = count > 0 ? children[0] : 0;
    if (children)
        XFree(children);
    return first;
}

bool OneFrame() { return true; }

// Every second frame ends the call: each call draws and shows one frame.
bool OneDrawnFrame() { return ++g_frames % 2 == 0; }

// Moves the X pointer to (x, y) on the screen and runs frames until the engine's mouse-over
// flag says `expected` (or a couple of seconds pass); prints what it says then.
void PointerTo(Display* display, int x, int y, bool expected, const char* name) {
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    XSync(display, False);
    for (int i = 0; i < 200 && g_pge->Input_IsMouseOver() != expected; ++i) {
        g_pge->System_Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("%s %d\n", name, g_pge->Input_IsMouseOver() ? 1 : 0);
}

// A 320x240 window of its own, run by `frame`; false (and the reason printed) when it cannot start.
bool StartWindow(pgeCallback frame) {
    g_pge = pgeCreate();
    g_pge->System_SetStateBool(PGE_USESOUND, false);
    g_pge->System_SetStateBool(PGE_WINDOWED, true);
    g_pge->System_SetStateInt(PGE_SCREENWIDTH, 320);
    g_pge->System_SetStateInt(PGE_SCREENHEIGHT, 240);
    g_pge->System_SetStateFunc(PGE_FRAMEFUNC, frame);
    g_pge->System_SetStateFunc(PGE_RENDERFUNC, Render);
    if (g_pge->System_Initiate())
        return true;
    std::printf("initiate 0 %s\n", g_pge->System_GetErrorMessage());
    g_pge->Release();
    return false;
}

int RunPointer(Display* display) {
    if (!StartWindow(OneFrame))
        return 0;
    SDL_Window* window = SDL_GetWindowFromID(PGE_Impl::Instance()->GetWindow().Id());
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    PointerTo(display, x + 100, y + 100, true, "pointer.inside");
    PointerTo(display, x + 320 + 200, y + 100, false, "pointer.outside");
    PointerTo(display, x + 50, y + 50, true, "pointer.back");
    g_pge->System_Shutdown();
    g_pge->Release();
    std::printf("end\n");
    return 0;
}

// Runs one-frame calls until `done` (or a couple of seconds pass).
template <typename Done>
void FramesUntil(Done done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        g_pge->System_Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The window's pixel at (x, y) as RRGGBB.
unsigned long WindowPixel(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFF;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

int RunResized(Display* display) {
    if (!StartWindow(OneDrawnFrame))
        return 0;
    SDL_Window* window = SDL_GetWindowFromID(PGE_Impl::Instance()->GetWindow().Id());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        std::printf("native none\n");
        g_pge->Release();
        return 0;
    }
    const Window native = info.info.x11.window;

    // 640×360 is wider than 4:3: the picture is 480×360 from x = 80, bars left and right.
    XResizeWindow(display, native, 640, 360);
    XSync(display, False);
    FramesUntil([window] {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        return width == 640 && height == 360;
    });
    // A frame drawn and shown at the new size.
    g_pge->System_Start();
    XSync(display, False);
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    std::printf("resized.window %d %d\n", width, height);
    for (const auto& [name, x, y] : {std::tuple<const char*, int, int>{"left.bar", 40, 180},
                                     {"right.bar", 600, 180},
                                     {"picture.left", 82, 180},
                                     {"picture.right", 557, 180}})
        std::printf("pixel.%s %06lX\n", name, WindowPixel(display, native, x, y));

    // The real pointer over the window, and where the game is told it is.
    int left = 0, top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    for (const auto& [name, x, y] : {std::tuple<const char*, int, int>{"corner", 80, 0},
                                     {"centre", 320, 180},
                                     {"far", 554, 354},
                                     {"bar", 20, 90}}) {
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, left + x, top + y);
        XSync(display, False);
        FramesUntil([x = x, y = y] {
            int px = 0, py = 0;
            SDL_GetMouseState(&px, &py);
            return px == x && py == y;
        });
        float gx = 0, gy = 0;
        g_pge->Input_GetMousePos(&gx, &gy);
        std::printf("mouse.%s %.2f %.2f\n", name, gx, gy);
    }

    // The game moves the pointer: it lands on the window pixel showing that game point.
    g_pge->Input_SetMousePos(100, 60);
    g_pge->System_Start();
    XSync(display, False);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    XQueryPointer(display, native, &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
    std::printf("warp.window %d %d\n", windowX, windowY);

    g_pge->System_Shutdown();
    g_pge->Release();
    std::printf("end\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const bool pointer = std::strcmp(argv[1], "pointer") == 0;
    if (pointer || std::strcmp(argv[1], "resized") == 0) {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return 3;
        const int code = pointer ? RunPointer(display) : RunResized(display);
        XCloseDisplay(display);
        return code;
    }
    const Window parent = std::strtoul(argv[1], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 3;

    g_pge = pgeCreate();
    g_pge->System_SetStateBool(PGE_USESOUND, false);
    g_pge->System_SetStateInt(PGE_SCREENWIDTH, 320);
    g_pge->System_SetStateInt(PGE_SCREENHEIGHT, 240);
    g_pge->System_SetStateFunc(PGE_FRAMEFUNC, Frame);
    g_pge->System_SetStateFunc(PGE_RENDERFUNC, Render);
    g_pge->System_SetStateFunc(PGE_GFXRESTOREFUNC, Restore);
    g_pge->System_SetStateHwnd(PGE_HWNDPARENT, reinterpret_cast<pgeHwnd>(static_cast<uintptr_t>(parent)));

    const bool initiated = g_pge->System_Initiate();
    std::printf("initiate %d %s\n", initiated ? 1 : 0, initiated ? "-" : g_pge->System_GetErrorMessage());
    if (!initiated) {
        g_pge->Release();
        XCloseDisplay(display);
        return 0;
    }
    std::printf("windowed %d\n", g_pge->System_GetStateBool(PGE_WINDOWED) ? 1 : 0);
    for (int call = 1; call <= 3; ++call) {
        const bool started = g_pge->System_Start();
        std::printf("start%d %d %d\n", call, started ? 1 : 0, g_frames);
    }
    PrintChildren(display, parent, "initial");
    PrintBackBuffer("initial");

    // The parent program resizes our window; the new size arrives as an event, handled at the
    // start of a later call.
    XResizeWindow(display, FirstChild(display, parent), 400, 300);
    XSync(display, False);
    for (int call = 0; call < 200 && g_pge->System_GetStateInt(PGE_SCREENWIDTH) != 400; ++call) {
        g_pge->System_Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    g_pge->System_Start();
    std::printf("resized.design %d %d\n", g_pge->System_GetStateInt(PGE_SCREENWIDTH),
                g_pge->System_GetStateInt(PGE_SCREENHEIGHT));
    std::printf("resized.restores %d\n", g_restores);
    PrintBackBuffer("resized");

    g_pge->System_Shutdown();
    PrintChildren(display, parent, "shutdown");
    g_pge->Release();
    XCloseDisplay(display);
    std::printf("end\n");
    return 0;
}
