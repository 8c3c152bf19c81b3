/*
 * Turns the mouse into hover, press and release calls on a target, frame by frame. A frame
 * snapshot joins the pointer position, taken from the installed source or else from the platform,
 * with the state of two buttons; the tracker compares it with the flags it kept from earlier
 * frames. Because a target's reaction may delete the tracker's owner, the life token is tested
 * after the cover test and after each event call, and only then is a flag written.
 */
#include "EntityManager/Entity/GUI/PointerTracker.h"

#include "EntityManager/Entity.h"
#include "platform/PGEHost.h"

#include <utility>

namespace PelorinEngine {
namespace {

// A local static is built on first use, so a source can be installed even while other globals are
// still being initialised.
std::function<pgeVector()>& PointerSource() {
    static std::function<pgeVector()> source;
    return source;
}

} // namespace

void SetGUIPointerSource(std::function<pgeVector()> source) { PointerSource() = std::move(source); }

pgeVector GetGUIPointer() {
    if (PointerSource())
        return PointerSource()();
    return GetPlatformPointer();
}

pgeVector GetPlatformPointer() {
    // Stays at (0, 0) when there is no platform object to ask.
    pgeVector m(0.0f, 0.0f);
    if (PGE* pge = pgeInstance())
        pge->Input_GetMousePos(&m.x, &m.y);
    return m;
}

bool HitsClosedRect(float x, float y, float left, float top, float width, float height) {
    const float right = left + width;
    const float bottom = top + height;
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool HitsHalfOpenRect(float x, float y, float left, float top, float right, float bottom) {
    return left <= x && x < right && top <= y && y < bottom;
}

bool IsDrawnAbove(const CEntity& upper, const CEntity& lower) {
    const float upperLayer = upper.GetLayer(), lowerLayer = lower.GetLayer();
    return upperLayer > lowerLayer || (upperLayer == lowerLayer && upper.GetScrZ() > lower.GetScrZ());
}

PointerButton PointerButton::Read(int key) {
    PointerButton b;
    if (PGE* pge = pgeInstance()) {
        b.wentDown = pge->Input_KeyDown(key);
        b.wentUp = pge->Input_KeyUp(key);
        b.held = pge->Input_GetKeyState(key);
    }
    return b;
}

PointerFrame PointerFrame::Read() {
    PointerFrame f;
    f.position = GetGUIPointer();
    f.left = PointerButton::Read(PGE_INPUT_LBUTTON);
    f.right = PointerButton::Read(PGE_INPUT_RBUTTON);
    return f;
}

bool PointerTracker::Update(Target& target, const PointerFrame& frame, const std::weak_ptr<void>& life) {
    if (target.Hits(frame.position)) {
        const bool covered = target.IsCovered(frame.position);
        if (life.expired())
            return false;
        if (covered) {
            if (hovered_) {
                target.MouseOver(false);
                if (life.expired())
                    return false;
                hovered_ = false;
            }
            // Leaving here skips the release tests below. If a button pressed over the target
            // comes up while it is covered, kControlRules tells the release in the first uncovered
            // frame, because the button is no longer held; under kGUIEntityRules the press flag
            // stays set until a later wentUp is seen.
            return true;
        }
        if (!hovered_) {
            target.MouseOver(true);
            if (life.expired())
                return false;
            hovered_ = true;
        }
        if (frame.left.wentDown && !(rules_.pressOnlyWhenReleased && leftPressed_)) {
            target.LeftButton(true);
            if (life.expired())
                return false;
            leftPressed_ = true;
        }
        if (frame.right.wentDown && !(rules_.pressOnlyWhenReleased && rightPressed_)) {
            target.RightButton(true);
            if (life.expired())
                return false;
            rightPressed_ = true;
        }
    } else if (hovered_) {
        target.MouseOver(false);
        if (life.expired())
            return false;
        hovered_ = false;
    }
    // Tested outside the hit branch, so a press begun over the target also ends when the pointer
    // has left it.
    if (leftPressed_ && (frame.left.wentUp || (rules_.releaseWhenNotHeld && !frame.left.held))) {
        target.LeftButton(false);
        if (life.expired())
            return false;
        leftPressed_ = false;
    }
    if (rightPressed_ && (frame.right.wentUp || (rules_.releaseWhenNotHeld && !frame.right.held))) {
        target.RightButton(false);
        if (life.expired())
            return false;
        rightPressed_ = false;
    }
    return true;
}

} // namespace PelorinEngine
