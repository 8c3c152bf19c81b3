/*
 * Keeps a value that follows the pointer along a track and draws the bar from it. A press starts a
 * drag, each later update turns the pointer's x into a drag value, and the release commits it and
 * runs the action; continuous mode also commits and runs the action on every update between.
 * Drawing goes the other way, from the displayed value to the knob's centre, which also sets where
 * the fill is cut and where the numbers stand.
 */
#include "EntityManager/Entity/GUI/Slider.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/GUI/ScopedOpacity.h"
#include "foundation/LogWriter.h"
#include "platform/PGEHost.h"

#include <algorithm>
#include <cmath>

namespace PelorinEngine {
namespace {

constexpr int kNumberFrames = 10;

// Toward zero, with NaN and huge values kept inside int.
int ClipCoordinate(float v) {
    // std::clamp would pass a NaN through, and converting that to int is undefined, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f));
}

} // namespace

CSlider::CSlider() = default;

CSlider::~CSlider() = default;

float CSlider::ValueAt(float x) const {
    const Rect& r = GetRect();
    const float knob = static_cast<float>(knobSize_);
    const float track = r.w - knob;
    // A track no longer than the knob would divide by zero or less.
    if (!(track > 0.0f))
        return 0.0f;
    // Half a knob is taken off so that the knob's centre lies under the pointer. With r.x 100, r.w
    // 105 and a knob of 5, the track is 100 long and x 152.5 gives (152.5 - 100 - 2.5) / 100 =
    // 0.5.
    const float t = (x - r.x - knob * 0.5f) / track;
    if (!(t > 0.0f))
        return 0.0f;
    return t < 1.0f ? t : 1.0f;
}

pgeVector CSlider::GetKnobPosition() const {
    const Rect& r = GetRect();
    const float knob = static_cast<float>(knobSize_);
    // The inverse of ValueAt, so the two must change together: 0.5 on that same track gives back x
    // 152.5.
    return pgeVector((r.w - knob) * GetDisplayedValue() + r.x + knob * 0.5f, r.y + r.h * 0.5f);
}

int CSlider::NumbersFrameFor(float value, int frames) {
    if (!(value > 0.0f) || frames <= 1)
        return 0;
    const int last = frames - 1;
    // With ten frames, 0.05 scales to 0.45 and shows frame 1, 0.5 scales to 4.5 and shows frame 5,
    // and 1 shows frame 9. Frame 0 is left for an empty slider.
    const float scaled = value * static_cast<float>(last);
    // Compared before the conversion, so huge and infinite values cannot overflow it.
    if (!(scaled < static_cast<float>(last)))
        return last;
    return std::min(static_cast<int>(scaled) + 1, last);
}

void CSlider::Update(float) {
    // The action may have deleted the slider, so nothing of it may be touched after a false
    // result.
    if (dragging_ && !UpdateDrag())
        return;
    if (UpdateKeyEquivalent())
        UpdatePointerState();
}

bool CSlider::UpdateDrag() {
    dragValue_ = ValueAt(GetGUIPointer().x);
    if (!continuous_)
        return true;
    // Stored before the action runs, so that the action reads the new value.
    value_ = dragValue_;
    const std::weak_ptr<void> life = GetLifeToken();
    PerformAction();
    return !life.expired();
}

void CSlider::OnLeftButton(bool pressed) {
    if (pressed) {
        dragging_ = true;
        // A release that comes before the next update then commits the old value unchanged, and
        // still runs the action.
        dragValue_ = value_;
        return;
    }
    if (!dragging_)
        return;
    // The drag is closed and the value stored before the action, which must stay the last step
    // because it may delete the slider.
    dragging_ = false;
    value_ = dragValue_;
    PerformAction();
}

void CSlider::Render() {
    const Rect& r = GetRect();
    const pgeVector knobAt = GetKnobPosition();
    const float opacity = GetScrOpacity();
    if (background_)
        background_->RenderStretch(r.x, r.y, r.x + r.w, r.y + r.h);
    if (fill_)
        RenderFill(r, knobAt.x);
    if (knob_) {
        const CScopedOpacity fade(*knob_, opacity);
        knob_->Render(knobAt.x, knobAt.y);
    }
    if (numbers_) {
        numbers_->SetFrame(NumbersFrameFor(GetDisplayedValue(), numbers_->GetFrames()));
        const CScopedOpacity fade(*numbers_, opacity);
        numbers_->Render(knobAt.x, knobAt.y);
    }
}

// The fill is drawn whole and clipped at the knob. The platform reads a clip width of 0 as
// the whole screen, so an empty fill is skipped instead of drawn full.
void CSlider::RenderFill(const Rect& r, float knobX) {
    const int width = ClipCoordinate(knobX - r.x);
    PGE* pge = pgeInstance();
    if (width <= 0 || !pge)
        return;
    const CScopedOpacity fade(*fill_, GetScrOpacity());
    pge->Gfx_SetClipping(ClipCoordinate(r.x), ClipCoordinate(r.y), width, ClipCoordinate(r.h));
    fill_->Render(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    pge->Gfx_SetClipping(0, 0, 0, 0);
}

void CSlider::SetBackgroundTexture(const std::string& textureName) {
    background_ = CreateAnimationByTextureName(textureName);
}

void CSlider::SetFillTexture(const std::string& textureName) { fill_ = CreateAnimationByTextureName(textureName); }

void CSlider::SetKnobTexture(const std::string& textureName) { knob_ = CreateAnimationByTextureName(textureName); }

bool CSlider::SetNumbersTexture(const std::string& textureName, int w, int h) {
    if (w < 1 || h < 1) {
        CLogWriter::GetInstance().Warning("Slider: numbers texture '" + textureName + "' refused, frame size " +
                                          std::to_string(w) + " x " + std::to_string(h) + " is below 1");
        return false;
    }
    std::unique_ptr<CAnimation> numbers = CreateAnimationByTextureName(textureName);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    numbers->SetFrames(kNumberFrames);
    numbers->SetTextureRect(0.0f, 0.0f, fw, fh);
    numbers->SetHotSpot(fw * 0.5f, fh * 0.5f);
    numbers_ = std::move(numbers);
    return true;
}

} // namespace PelorinEngine
