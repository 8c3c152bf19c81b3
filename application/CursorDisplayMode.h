#pragma once
// How the mouse cursor shows: the system's cursor, the engine's own drawn one, or neither.

namespace PelorinEngine {

enum ECursorDisplayMode : int {
    HiddenCursor = 0,
    DrawnCursor = 1,
    SystemCursor = 2,
    HardwareCursor = 3,
    SystemCursorWithBadge = 4,
};

} // namespace PelorinEngine
