/*
 * Holds one cursor record and frees its system cursor on destruction, provided the record owns it
 * and the host still exists.
 */
#include "application/Cursor.h"

namespace PelorinEngine {

CCursor::CCursor(std::string name, pgeAnimation* animation, pgeCursor systemCursor, bool drawBeside,
                 bool ownsSystemCursor)
    : name_(std::move(name)),
      animation_(animation),
      systemCursor_(systemCursor),
      drawBeside_(drawBeside),
      ownsSystemCursor_(ownsSystemCursor) {}

CCursor::~CCursor() {
    if (ownsSystemCursor_ && systemCursor_)
        if (PGEHost* host = pgeHost())
            host->System_FreeCursor(systemCursor_);
}

} // namespace PelorinEngine
