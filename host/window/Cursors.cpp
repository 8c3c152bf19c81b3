#include "host/window/Cursors.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <climits>

namespace host {
namespace {

// A standard handle is the address of its slot, so it exists before video starts and stays
// the same after. The native cursor is made once video is up; the engine never stops video
// (see EnsureVideo), so what SDL made lives as long as the process.
struct StandardSlot {
    SDL_SystemCursor system;
    SDL_Cursor* native = nullptr;
    bool tried = false;  // with video up: a driver without cursors is asked only once
};

StandardSlot g_arrow{SDL_SYSTEM_CURSOR_ARROW};
StandardSlot g_hand{SDL_SYSTEM_CURSOR_HAND};

StandardSlot* SlotOf(const void* cursor) {
    for (StandardSlot* slot : {&g_arrow, &g_hand})
        if (cursor == slot)
            return slot;
    return nullptr;
}

} // namespace

void* GetStandardCursor(StandardCursor kind) { return kind == StandardCursor::Hand ? &g_hand : &g_arrow; }

bool IsStandardCursor(const void* cursor) { return SlotOf(cursor) != nullptr; }

void* CreateColorCursor(const uint8_t* bgra, int width, int height, int hotX, int hotY) {
    if (!bgra || width <= 0 || height <= 0 || width > INT_MAX / 4)
        return nullptr;
    // SDL only reads the pixels: the cursor keeps its own copy.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bgra), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_BGRA32);
    if (!surface)
        return nullptr;
    SDL_Cursor* cursor =
        SDL_CreateColorCursor(surface, std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1));
    SDL_FreeSurface(surface);
    return cursor;
}

void FreeCursor(void* cursor) {
    if (cursor && !IsStandardCursor(cursor))
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}

SDL_Cursor* NativeCursor(void* cursor) {
    if (!cursor)
        return SDL_GetDefaultCursor();
    StandardSlot* slot = SlotOf(cursor);
    if (!slot)
        return static_cast<SDL_Cursor*>(cursor);
    if (!slot->tried && SDL_WasInit(SDL_INIT_VIDEO)) {
        slot->native = SDL_CreateSystemCursor(slot->system);
        slot->tried = true;
    }
    return slot->native ? slot->native : SDL_GetDefaultCursor();
}

} // namespace host
