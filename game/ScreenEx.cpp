#include "game/ScreenEx.h"

#include "EntityManager/EntityManager.h"
#include "EntityManager/ScreenExDelegate.h"
#include "script/ScriptManager.h"

namespace PelorinEngine {

CScreenEx::CScreenEx(const std::string& name) : CScreenEntity(name) {
    EntityManager& manager = EntityManager::Require();
    // The manager owns it from here; a constructor that throws later is covered by Forget.
    manager.AddPending(std::unique_ptr<CEntity>(this));
    // Only this class's own hook runs here, never a further override.
    CScreenEx::OnRegistered();
}

CScreenEx::~CScreenEx() {
    if (!finished_) {
        finished_ = true;
        // Overrides of derived screens no longer apply here.
        CScreenEx::OnFinish();
        if (delegate_)
            delegate_->OnScreenFinished(this);
    }
    // The controller may switch screens now, which runs scripts; the timer is dropped after.
    if (delegate_)
        delegate_->OnScreenDestroyed(this);
}

void CScreenEx::Update(float dt) {
    CScreenEntity::Update(dt);
    if (!timerStopped_)
        timer_.Update(dt);
}

void CScreenEx::Show() {
    const std::weak_ptr<void> life = GetLifeToken();
    OnShow();
    if (!life.expired())
        ScreenShow();
}

void CScreenEx::ScreenDestroy() {
    CScreenEntity::ScreenDestroy();
    const std::weak_ptr<void> life = GetLifeToken();
    Finish();
    // The delegate may have run scripts that restarted children.
    if (!life.expired())
        StopChildren();
}

void CScreenEx::OnShow() {}
void CScreenEx::OnFinish() {}

void CScreenEx::OnButtonPress(const std::string&) {}
void CScreenEx::OnButtonDepress(const std::string&) {}

void CScreenEx::OnButtonMouseEnter(const std::string& name) {
    GetScriptManager().CallFunction("ScreenButtonMouseEnter", name);
}

void CScreenEx::OnButtonMouseLeave(const std::string& name) {
    GetScriptManager().CallFunction("ScreenButtonMouseLeave", name);
}

void CScreenEx::OnListboxClicked(const std::string&, const std::string&) {}

void CScreenEx::Finish() {
    if (finished_)
        return;
    finished_ = true;
    const std::weak_ptr<void> life = GetLifeToken();
    OnFinish();
    if (!life.expired() && delegate_)
        delegate_->OnScreenFinished(this);
}

CEntity* CScreenEx::AttachElement(std::unique_ptr<CEntity> element) {
    if (!element)
        return nullptr;
    CEntity* raw = element.get();
    EntityManager::Require().AddPending(std::move(element));
    raw->OnRegistered();
    raw->AttachTo(this);
    return raw;
}

} // namespace PelorinEngine
