#pragma once
// The clipping-rectangle mix-in of entity kinds that restrict their drawing to a screen
// rectangle (design pixels).

#include "platform/pgeRect.h"

namespace PelorinEngine {

class CRenderClipper;

// The clip in force while one clipper draws. The rectangle goes to the platform as it is,
// under the platform's rule (width 0 is the whole screen, any other size at or below 0 shows
// nothing), and the end of the scope restores full-screen drawing. A scope opened inside
// another (a clipping sequence in a clipping sequence's list) draws in the intersection of
// the two and restores the enclosing clip, so that the outer one's later elements stay inside it.
class CClipScope {
public:
    explicit CClipScope(const CRenderClipper& clipper);
    ~CClipScope();
    CClipScope(const CClipScope&) = delete;
    CClipScope& operator=(const CClipScope&) = delete;

    bool IsActive() const { return active_; }

    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // What a clip lets through: the whole screen, or the box (nothing when it has no area).
    struct Area {
        bool whole = true;
        Box box;
    };

private:
    bool active_ = false;
    bool hadEnclosing_ = false;
    Area enclosing_;
};

class CRenderClipper {
public:
    CRenderClipper() = default;
    virtual ~CRenderClipper() = default;

    virtual void SetClippingRect(float x, float y, float w, float h);
    // The rectangle is kept; only the flag goes off.
    virtual void ResetClippingRect();
    virtual void AssignClippingRect(const CRenderClipper* other);
    virtual bool IsClipping() const;

    const pgeRect& GetClippingRect() const { return rect_; }

    // Call at the start of Render and keep the result until drawing ends:
    //   const CClipScope clip = ApplyClipping();
    // Does nothing while clipping is off.
    [[nodiscard]] CClipScope ApplyClipping() const { return CClipScope(*this); }

private:
    bool clipping_ = false;
    pgeRect rect_;
};

} // namespace PelorinEngine
