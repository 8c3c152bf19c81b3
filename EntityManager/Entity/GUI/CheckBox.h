#pragma once
// The on/off control of option screens: an image for each state, toggled by a click that
// starts and ends on the box, which then runs the control's action. The entity manager owns
// every check box the script factory makes.

#include "EntityManager/Entity/GUI/GUIControl.h"

#include <cstdint>
#include <memory>
#include <string>

namespace PelorinEngine {

class CAnimation;

class CCheckBox : public CGUIControl {
public:
    CCheckBox();
    ~CCheckBox() override;

    // Checked with an on image: that image, faded by the screen opacity. Otherwise the off
    // image in its own colours. Both stretched over the rectangle; no image, nothing drawn.
    void Render() override;
    // The end of a press toggles when the pointer is still inside the rectangle, then runs
    // the action while the box is hovered (the base rule). A press itself does nothing.
    void OnLeftButton(bool pressed) override;

    // 0 is unchecked; any other value is checked and kept as given.
    std::int32_t GetState() const { return state_; }
    void SetState(std::int32_t state) { state_ = state; }
    bool IsChecked() const { return state_ != 0; }

    // Whole-texture images; each replaces the one before.
    void SetOnTexture(const std::string& textureName);
    void SetOffTexture(const std::string& textureName);
    // Null while unset.
    CAnimation* GetOnImage() const { return onImage_.get(); }
    CAnimation* GetOffImage() const { return offImage_.get(); }

private:
    std::int32_t state_ = 0;
    std::unique_ptr<CAnimation> onImage_;
    std::unique_ptr<CAnimation> offImage_;
};

} // namespace PelorinEngine
