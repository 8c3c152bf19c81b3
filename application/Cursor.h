#pragma once
// One custom cursor: the animation drawn for it and the system cursor shown for it in the
// hardware cursor mode. Records are shared and kept by name for the application's life.

#include "platform/PGEHost.h"

#include <string>

class pgeAnimation;

namespace PelorinEngine {

class CCursor {
public:
    // `animation` belongs to the resource manager; `systemCursor` null means the standard
    // arrow. A system cursor the record made from its art is freed with it.
    CCursor(std::string name, pgeAnimation* animation, pgeCursor systemCursor, bool drawBeside, bool ownsSystemCursor);
    ~CCursor();
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;

    const std::string& GetName() const { return name_; }
    pgeAnimation* GetAnimation() const { return animation_; }
    pgeCursor GetSystemCursor() const { return systemCursor_; }
    // Whether the badge mode draws it beside the arrow.
    bool DrawsBeside() const { return drawBeside_; }

private:
    std::string name_;
    pgeAnimation* animation_;
    pgeCursor systemCursor_;
    bool drawBeside_;
    bool ownsSystemCursor_;
};

} // namespace PelorinEngine
