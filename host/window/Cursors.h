#pragma once
// Mouse cursors: the system's own ones and colour cursors made from B,G,R,A pixels. A
// cursor is an opaque handle that Window::SetCursor shows; null stands for the standard arrow.

#include <cstdint>

struct SDL_Cursor;

namespace host {

enum class StandardCursor { Arrow, Hand };

// The system's cursor of this kind: never null, and the same handle on every call. The
// handle stands for the kind; the native cursor behind it is made the first time it is
// shown and kept for the process. Where the system has no cursor of its own (the offscreen
// driver, video not started) the handle shows SDL's default cursor.
void* GetStandardCursor(StandardCursor kind);
// True for the handle GetStandardCursor answers for any kind.
bool IsStandardCursor(const void* cursor);

// A colour cursor from B,G,R,A pixels, rows top first, tightly packed. The hot spot is in
// those pixels and is clamped into the image. Null for no pixels, an empty size, or when
// the video driver makes no cursors (offscreen). Free it with FreeCursor.
void* CreateColorCursor(const uint8_t* bgra, int width, int height, int hotX, int hotY);
// Frees a cursor CreateColorCursor made; null and standard handles are ignored. A freed
// cursor that was shown gives way to SDL's default cursor.
void FreeCursor(void* cursor);

// The native cursor a handle shows: SDL's default for null, the system's cursor of the kind
// (or the default) for a standard handle, the handle itself otherwise. Null when SDL has no
// cursor to show at all.
SDL_Cursor* NativeCursor(void* cursor);

} // namespace host
