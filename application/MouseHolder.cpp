/*
 * Keeps one entity and the mouse at the same place, in both directions. Update copies the mouse
 * position into the entity with following_ off, so OnPositionChanged ignores that move; other
 * moves pass through it to the mouse.
 */
#include "application/MouseHolder.h"

#include "EntityManager/EntityManager.h"
#include "application/Engine.h"

#include <memory>

namespace PelorinEngine {
namespace {

// Plain: the entity manager owns the holder, and its destructor clears this.
CMouseHolder* g_holder = nullptr;

} // namespace

CMouseHolder::CMouseHolder() {
    SetVisible(false);
    UpdateRenderRegistration();
}

CMouseHolder::~CMouseHolder() {
    if (g_holder == this)
        g_holder = nullptr;
}

CMouseHolder* CMouseHolder::GetInstance() {
    if (g_holder)
        return g_holder;
    EntityManager* manager = EntityManager::GetCurrent();
    if (!manager)
        return nullptr;
    auto* holder = new CMouseHolder();
    // Set before the calls below, so a GetInstance made from inside them finds this holder instead
    // of making a second.
    g_holder = holder;
    manager->AddPending(std::unique_ptr<CEntity>(holder));
    holder->OnRegistered();
    return holder;
}

void CMouseHolder::Update(float) {
    following_ = false;
    if (CEngine* engine = GetEngine()) {
        float x = 0.0f, y = 0.0f;
        engine->GetPge()->Input_GetMousePos(&x, &y);
        SetXY(x, y);
    }
    following_ = true;
}

void CMouseHolder::OnPositionChanged() {
    if (!following_)
        return;
    CEngine* engine = GetEngine();
    if (!engine)
        return;
    // An inactive window leaves the system pointer alone; the engine's own mouse position is still
    // updated.
    if (engine->GetPge()->System_IsActive())
        engine->GetPge()->Input_SetMousePos(GetX(), GetY());
    engine->SetMousePosition(GetX(), GetY());
}

} // namespace PelorinEngine
