#pragma once
// PGEHost.h - the platform's host side: what the layers above need beyond the PGE interface
// (the window, the last frame's pixels, the cursor), and the live instance without taking
// a reference. PGE keeps its slots as they are; these needs live here instead.

#include "platform/PGE.h"

#include "host/window/Cursors.h"
#include "host/window/Window.h"

#include <cstdint>
#include <vector>

// The cursor shown over the client area when the mouse is not hidden; null = standard arrow.
typedef void* pgeCursor;
using pgeStandardCursor = host::StandardCursor;

class PGEHost {
public:
    // The window, for the layers above that need its native handle.
    virtual host::Window& GetWindow() = 0;
    // What the last frame drew: the back buffer, rows top first, B,G,R,A bytes. A window whose
    // swap lost the frame has it drawn once more (the render function, as a repaint) and keeps
    // it from then on, which costs a copy at every present.
    virtual bool ReadBackBuffer(int& width, int& height, std::vector<uint8_t>& bgra) = 0;
    virtual void System_SetCursor(pgeCursor cursor) = 0;
    // The handle given to the last System_SetCursor; null after the shown cursor was freed.
    virtual pgeCursor System_GetCursor() = 0;
    // The system's own cursor of that kind: never null, the same handle on every call, never
    // to be freed.
    virtual pgeCursor System_GetStandardCursor(pgeStandardCursor kind) = 0;
    // A cursor made from the region (x, y, width, height) of a texture's pixels, cut to the
    // image; the hot spot is relative to the region's top-left and kept inside the image.
    // Null for a handle that is no texture of this instance, a target's texture, a region
    // with nothing inside the image, or when the system makes no cursors.
    virtual pgeCursor System_CreateCursor(pgeTexture texture, int x, int y, int width, int height, int hotX,
                                          int hotY) = 0;
    // Frees a cursor System_CreateCursor made; null and standard handles are ignored. The
    // window shows the standard arrow first if it was showing this one.
    virtual void System_FreeCursor(pgeCursor cursor) = 0;

protected:
    // Not virtual: the platform instance is never deleted through this side.
    ~PGEHost() = default;
};

// The live platform instance, or null. Adds no reference: for callers that only use the
// instance while someone else keeps it alive.
PGE* pgeInstance();
// The live instance's host side, or null.
PGEHost* pgeHost();
// Numbers the instances in order of creation; 0 while there is none. Lets holders of texture
// handles tell whether the instance that made them is still the live one.
unsigned pgeSerial();
