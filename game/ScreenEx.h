#pragma once
// The screen scripts build menus and scenes on: a fading screen that the entity manager owns
// from its construction on, with its own timer for delayed work, reporting its end to a
// delegate (the screen controller) and the pointer entering or leaving its buttons to the
// scripts.

#include "EntityManager/Entity/GUI/ButtonListener.h"
#include "EntityManager/Entity/GUI/ListboxListener.h"
#include "EntityManager/IScreenEx.h"
#include "EntityManager/Timer.h"
#include "game/ScreenEntity.h"

#include <memory>
#include <string>

namespace PelorinEngine {

class CScreenExDelegate;

class CScreenEx : public CScreenEntity, public CButtonListener, public CListboxListener, public IScreenEx {
public:
    // Queues itself with the current entity manager, which owns it from here: make it with new
    // and keep only a plain pointer. Throws std::logic_error when there is no manager.
    explicit CScreenEx(const std::string& name);
    // Finishes when it has not, reports its destruction to the delegate, then drops the
    // timer's actions without running them.
    ~CScreenEx() override;

    // The fade, then the timer unless it is stopped.
    void Update(float dt) override;
    // OnShow, then the steps of ScreenShow: a fade-in.
    void Show() override;
    // The fade-out to destruction; the screen finishes at once, not when the fade ends.
    void ScreenDestroy() override;

    // Hooks for derived screens; empty here.
    virtual void OnShow();
    virtual void OnFinish();

    // Enter and leave go to the global script functions "ScreenButtonMouseEnter" and
    // "ScreenButtonMouseLeave"; presses and list-box clicks are ignored.
    void OnButtonPress(const std::string& name) override;
    void OnButtonDepress(const std::string& name) override;
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;
    void OnListboxClicked(const std::string& listboxName, const std::string& value) override;

    // At most once: OnFinish, then the delegate's OnScreenFinished.
    void Finish();
    bool IsFinished() const { return finished_; }

    Timer& GetTimer() { return timer_; }
    bool IsTimerStopped() const { return timerStopped_; }
    // While set, Update leaves the timer as it stands.
    void SetTimerStopped(bool stopped) { timerStopped_ = stopped; }

    // Hands the element to the entity manager (one it owns already stays as it is), then
    // attaches it to this screen. Returns the element.
    CEntity* AttachElement(std::unique_ptr<CEntity> element);

    CEntity& GetScreenEntity() override { return *this; }
    CScreenExDelegate* GetDelegate() const override { return delegate_; }
    void SetDelegate(CScreenExDelegate* delegate) override { delegate_ = delegate; }

private:
    bool finished_ = false;
    Timer timer_;
    bool timerStopped_ = false;
    // Not owned; the controller clears it before it goes.
    CScreenExDelegate* delegate_ = nullptr;
};

} // namespace PelorinEngine
