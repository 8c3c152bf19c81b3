#include "EntityManager/RenderClipper.h"

#include "platform/PGEHost.h"

#include <algorithm>
#include <cmath>

namespace PelorinEngine {

namespace {

using Area = CClipScope::Area;
using Box = CClipScope::Box;

// The area of the innermost live scope; scopes nest strictly, so one slot is enough.
bool g_clipActive = false;
Area g_clip;

// Toward zero, with NaN and huge values kept inside int.
int Truncate(float v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f));
}

bool IsEmpty(const Box& b) { return b.w <= 0 || b.h <= 0; }

// What the platform lets through for this rectangle.
Area AreaOf(const Box& b) {
    Area area;
    area.whole = b.w == 0;
    area.box = b;
    return area;
}

Area Intersect(const Area& a, const Area& b) {
    if (a.whole)
        return b;
    if (b.whole)
        return a;
    // A box without area gives one without area: its far edge lies before its near one.
    Area out;
    out.whole = false;
    out.box.x = std::max(a.box.x, b.box.x);
    out.box.y = std::max(a.box.y, b.box.y);
    out.box.w = std::max(0, std::min(a.box.x + a.box.w, b.box.x + b.box.w) - out.box.x);
    out.box.h = std::max(0, std::min(a.box.y + a.box.h, b.box.y + b.box.h) - out.box.y);
    return out;
}

void SetClipping(int x, int y, int w, int h) {
    if (PGE* pge = pgeInstance())
        pge->Gfx_SetClipping(x, y, w, h);
}

void Send(const Area& area) {
    if (area.whole)
        SetClipping(0, 0, 0, 0);
    else if (IsEmpty(area.box))
        // Width 0 would be the whole screen; a negative size shows nothing.
        SetClipping(area.box.x, area.box.y, -1, -1);
    else
        SetClipping(area.box.x, area.box.y, area.box.w, area.box.h);
}

} // namespace

CClipScope::CClipScope(const CRenderClipper& clipper) {
    if (!clipper.IsClipping())
        return;
    const pgeRect& r = clipper.GetClippingRect();
    const Box box{Truncate(r.x1), Truncate(r.y1), Truncate(r.x2 - r.x1), Truncate(r.y2 - r.y1)};
    hadEnclosing_ = g_clipActive;
    enclosing_ = g_clip;
    const Area own = AreaOf(box);
    if (hadEnclosing_ && !enclosing_.whole) {
        g_clip = Intersect(enclosing_, own);
        Send(g_clip);
    } else {
        g_clip = own;
        SetClipping(box.x, box.y, box.w, box.h);
    }
    g_clipActive = true;
    active_ = true;
}

CClipScope::~CClipScope() {
    if (!active_)
        return;
    g_clipActive = hadEnclosing_;
    g_clip = hadEnclosing_ ? enclosing_ : Area{};
    Send(g_clip);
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
