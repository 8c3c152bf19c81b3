#pragma once
// The horizontal bar of option screens (volumes, for example): a knob dragged along a track
// holds a value from 0 to 1, drawn from a background, a fill that reaches up to the knob, the
// knob itself and a ten-frame numbers animation. Changes run the control's action: on every
// frame of a drag in continuous mode, and when the drag ends. The entity manager owns every
// slider the script factory makes.

#include "EntityManager/Entity/GUI/GUIControl.h"
#include "platform/pgeVector.h"

#include <cstdint>
#include <memory>
#include <string>

namespace PelorinEngine {

class CAnimation;

class CSlider : public CGUIControl {
public:
    CSlider();
    ~CSlider() override;

    // The drag first, then the key equivalent and the pointer state.
    void Update(float dt) override;
    // Background, fill, knob, numbers; missing images are skipped.
    void Render() override;
    // A press starts a drag from the current value; its end commits the dragged value and
    // runs the action, wherever the button came up.
    void OnLeftButton(bool pressed) override;

    // Stored as given: no clamp, no action.
    float GetValue() const { return value_; }
    void SetValue(float value) { value_ = value; }
    // The value under the knob during a drag.
    float GetDragValue() const { return dragValue_; }
    // What the knob and the numbers show: the drag value while a drag that is not
    // continuous goes on, the value otherwise.
    float GetDisplayedValue() const { return dragging_ && !continuous_ ? dragValue_ : value_; }
    std::int32_t GetKnobSize() const { return knobSize_; }
    void SetKnobSize(std::int32_t size) { knobSize_ = size; }
    bool IsContinuous() const { return continuous_; }
    void SetContinuous(bool continuous) { continuous_ = continuous; }
    bool IsDragging() const { return dragging_; }

    // The value a pointer at screen x gives: its place on the track between the two half
    // knobs at the ends, within 0..1. 0 when the track has no length.
    float ValueAt(float x) const;
    // The knob's centre for the displayed value.
    pgeVector GetKnobPosition() const;
    // 0 for values not above 0, else trunc(value × (frames − 1)) + 1, at most the last frame.
    static int NumbersFrameFor(float value, int frames);

    // Whole-texture images; each replaces the one before.
    void SetBackgroundTexture(const std::string& textureName);
    void SetFillTexture(const std::string& textureName);
    void SetKnobTexture(const std::string& textureName);
    // Ten frames of w × h laid out on the texture from its top-left corner, the hot spot at
    // a frame's centre. A size below 1 is refused with a warning and keeps the old animation.
    bool SetNumbersTexture(const std::string& textureName, int w, int h);

    CAnimation* GetBackgroundImage() const { return background_.get(); }
    CAnimation* GetFillImage() const { return fill_.get(); }
    CAnimation* GetKnobImage() const { return knob_.get(); }
    // Shared only so that script handles can tell when it is gone; the slider alone keeps it.
    const std::shared_ptr<CAnimation>& GetNumbersAnimation() const { return numbers_; }

private:
    // Follows the pointer; in continuous mode commits and runs the action. False when the
    // action deleted the slider.
    bool UpdateDrag();
    void RenderFill(const Rect& r, float knobX);

    bool continuous_ = true;
    bool dragging_ = false;
    float value_ = 0.0f;
    float dragValue_ = 0.0f;
    std::int32_t knobSize_ = 5;
    std::unique_ptr<CAnimation> background_;
    std::unique_ptr<CAnimation> fill_;
    std::unique_ptr<CAnimation> knob_;
    std::shared_ptr<CAnimation> numbers_;
};

} // namespace PelorinEngine
