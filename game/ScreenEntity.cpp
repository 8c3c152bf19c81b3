/*
 * Fades a screen in and out and starts or stops its children to match. ScreenShow, ScreenHide and
 * ScreenDestroy set the flags showing_ and hiding_, each clearing the opposite one, and Update
 * moves the opacity until the fade ends. Child calls go through ForEachDirectChild, which copes
 * with deletions on the way.
 */
#include "game/ScreenEntity.h"

#include "EntityManager/Entity/Audio/SoundEntity.h"
#include "EntityManager/Entity/Video/VideoEntity.h"

#include <memory>
#include <utility>
#include <vector>

namespace PelorinEngine {

CScreenEntity::CScreenEntity(const std::string& name) { SetName(name); }

// The comparisons use the unclamped value; starting from the screen opacity, a screen under a
// translucent parent takes the product as its own opacity on its first fading update.
void CScreenEntity::Update(float dt) {
    float a = GetScrOpacity();
    if (showing_) {
        // The multiplier is opacity per unit of dt: 2 with dt 0.1 adds 0.2.
        a += fadeSpeedMultiplier_ * dt;
        SetOpacity(a);
        if (a >= 1.0f)
            showing_ = false;
    }
    if (hiding_) {
        a -= fadeSpeedMultiplier_ * dt;
        SetOpacity(a);
        if (a <= 0.0f) {
            hiding_ = false;
            CEntity::Hide();
            // Destroy comes last, as no member is used after it.
            if (destroyAfterHide_)
                Destroy();
            else
                CEntity::Stop();
        }
    }
}

void CScreenEntity::Stop() {
    CEntity::Stop();
    PauseMediaChildren(true);
}

void CScreenEntity::Go() {
    CEntity::Go();
    PauseMediaChildren(false);
}

void CScreenEntity::OnGainFocus() { focused_ = true; }
void CScreenEntity::OnLostFocus() { focused_ = false; }

void CScreenEntity::ScreenDestroy() {
    destroyAfterHide_ = true;
    hiding_ = true;
    showing_ = false;
    // Last step, because a child's Stop may delete the screen.
    StopChildren();
}

void CScreenEntity::ButtonPress(const std::string&) {}

void CScreenEntity::ScreenShow() {
    showing_ = true;
    hiding_ = false;
    CEntity::Show();
    // A finished hide has stopped the screen, so it must be started again to fade in.
    CEntity::Go();
    ForEachDirectChild([](CEntity& child) { child.Go(); });
}

void CScreenEntity::ScreenHide() {
    hiding_ = true;
    showing_ = false;
    StopChildren();
}

bool CScreenEntity::StopChildren() {
    return ForEachDirectChild([](CEntity& child) { child.Stop(); });
}

void CScreenEntity::PauseMediaChildren(bool pause) {
    ForEachDirectChild([pause](CEntity& child) {
        if (!dynamic_cast<CVideoEntity*>(&child) && !dynamic_cast<CSoundEntity*>(&child))
            return;
        if (pause)
            child.Stop();
        else
            child.Go();
    });
}

bool CScreenEntity::ForEachDirectChild(const std::function<void(CEntity&)>& fn) {
    const std::weak_ptr<void> life = GetLifeToken();
    // A snapshot with life tokens: children deleted or moved to another parent by an earlier call
    // are skipped, and ones added meanwhile are not visited. False means the screen itself is
    // gone.
    std::vector<std::pair<CEntity*, std::weak_ptr<void>>> children;
    children.reserve(GetChildren().size());
    for (CEntity* child : GetChildren())
        children.emplace_back(child, child->GetLifeToken());
    for (const auto& [child, childLife] : children) {
        if (childLife.expired() || child->GetParent() != this)
            continue;
        fn(*child);
        if (life.expired())
            return false;
    }
    return true;
}

} // namespace PelorinEngine
