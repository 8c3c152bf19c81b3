#include "EntityManager/RenderClipper.h"

#include "platform/PGEHost.h"

#include <algorithm>
#include <cmath>

namespace PelorinEngine {

namespace {

using Box = CClipScope::Box;

// The clip of the innermost live scope; scopes nest strictly, so one slot is enough.
bool g_clipActive = false;
Box g_clip;

// Toward zero, with NaN and huge values kept inside int.
int Truncate(float v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f));
}

bool IsEmpty(const Box& b) { return b.w <= 0 || b.h <= 0; }

Box Intersect(const Box& a, const Box& b) {
    if (IsEmpty(a) || IsEmpty(b))
        return Box{b.x, b.y, 0, 0};
    Box out;
    out.x = std::max(a.x, b.x);
    out.y = std::max(a.y, b.y);
    out.w = std::max(0, std::min(a.x + a.w, b.x + b.w) - out.x);
    out.h = std::max(0, std::min(a.y + a.h, b.y + b.h) - out.y);
    return out;
}

void Send(const Box& b) {
    PGE* pge = pgeInstance();
    if (!pge)
        return;
    // The platform reads width 0 as "whole screen"; an empty clip must draw nothing instead.
    if (IsEmpty(b))
        pge->Gfx_SetClipping(b.x, b.y, -1, -1);
    else
        pge->Gfx_SetClipping(b.x, b.y, b.w, b.h);
}

} // namespace

CClipScope::CClipScope(const CRenderClipper& clipper) {
    if (!clipper.IsClipping())
        return;
    const pgeRect& r = clipper.GetClippingRect();
    Box box{Truncate(r.x1), Truncate(r.y1), Truncate(r.x2 - r.x1), Truncate(r.y2 - r.y1)};
    if (g_clipActive) {
        hadEnclosing_ = true;
        enclosing_ = g_clip;
        box = Intersect(g_clip, box);
    }
    g_clipActive = true;
    g_clip = box;
    active_ = true;
    Send(box);
}

CClipScope::~CClipScope() {
    if (!active_)
        return;
    if (hadEnclosing_) {
        g_clip = enclosing_;
        Send(enclosing_);
        return;
    }
    g_clipActive = false;
    if (PGE* pge = pgeInstance())
        pge->Gfx_SetClipping(0, 0, 0, 0);
}

void CRenderClipper::SetClippingRect(float x, float y, float w, float h) {
    rect_ = pgeRect(x, y, x + w, y + h);
    clipping_ = true;
}

void CRenderClipper::ResetClippingRect() { clipping_ = false; }

void CRenderClipper::AssignClippingRect(const CRenderClipper* other) {
    if (!other)
        return;
    clipping_ = other->clipping_;
    rect_ = other->rect_;
}

bool CRenderClipper::IsClipping() const { return clipping_; }

} // namespace PelorinEngine
