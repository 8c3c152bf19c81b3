#pragma once
// The base of every screen: a GUI control that fades itself in and out, pauses and resumes
// its children while it does so, may destroy itself at the end of a fade-out, and remembers
// whether it holds the input focus. Only derived screens are ever made.

#include "EntityManager/Entity/GUI/GUIControl.h"

#include <functional>
#include <string>

namespace PelorinEngine {

class CScreenEntity : public CGUIControl {
public:
    // Not registered with the entity manager here; the derived screens do that.
    explicit CScreenEntity(const std::string& name);

    // The fade. It replaces the control's per-frame handling: a screen never performs an
    // action on its key equivalent.
    void Update(float dt) override;
    // Pause and resume: the screen and the playback of its direct video and sound children.
    void Stop() override;
    void Go() override;
    void OnGainFocus() override;
    void OnLostFocus() override;

    // A fade-out that ends in destruction; the children stop at once.
    virtual void ScreenDestroy();
    // Nothing here; derived screens forward it to their scripts.
    virtual void ButtonPress(const std::string& buttonName);
    virtual bool IsFocused() const { return focused_; }

    // Unhides, unpauses and resumes every direct child, then fades in from the current opacity.
    void ScreenShow();
    // Fades out to hidden and paused; every direct child stops at once.
    void ScreenHide();

    float GetFadeSpeedMultiplier() const { return fadeSpeedMultiplier_; }
    // Opacity change per second while fading; any value is taken, also 0 or a negative one.
    void SetFadeSpeedMultiplier(float value) { fadeSpeedMultiplier_ = value; }
    bool IsDestroy() const { return destroyAfterHide_; }
    bool IsShowing() const { return showing_; }
    bool IsHiding() const { return hiding_; }

protected:
    // Calls `fn` on every entity that is a direct child when the walk begins and still one when
    // its turn comes; a child's handler may run scripts that detach, destroy or add children.
    // False when this screen was deleted meanwhile: touch nothing of it then.
    bool ForEachDirectChild(const std::function<void(CEntity&)>& fn);
    // Stop on every direct child. False when this screen was deleted meanwhile.
    bool StopChildren();

private:
    // Stop or Go on the direct children that play media: video and sound (voice) entities.
    void PauseMediaChildren(bool pause);

    bool hiding_ = false;
    bool showing_ = false;
    bool destroyAfterHide_ = false;
    bool focused_ = false;
    float fadeSpeedMultiplier_ = 1.0f;
};

} // namespace PelorinEngine
