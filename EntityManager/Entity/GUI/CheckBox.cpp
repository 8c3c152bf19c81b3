/*
 * Draws a two-state control and toggles it on release: OnLeftButton flips the state, and Render
 * reads it to choose between the two images.
 */
#include "EntityManager/Entity/GUI/CheckBox.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/GUI/ScopedOpacity.h"

namespace PelorinEngine {

CCheckBox::CCheckBox() = default;

CCheckBox::~CCheckBox() = default;

void CCheckBox::Render() {
    const Rect& r = GetRect();
    if (IsChecked() && onImage_) {
        const CScopedOpacity fade(*onImage_, GetScrOpacity());
        onImage_->RenderStretch(r.x, r.y, r.x + r.w, r.y + r.h);
    } else if (offImage_) {
        offImage_->RenderStretch(r.x, r.y, r.x + r.w, r.y + r.h);
    }
}

void CCheckBox::OnLeftButton(bool pressed) {
    if (pressed)
        return;
    // Where the pointer is at the release, not where the press was.
    const pgeVector m = GetGUIPointer();
    if (TestPoint(m.x, m.y))
        state_ = state_ == 0 ? 1 : 0;
    // Called after the toggle so that an action run by the base already sees the new state. A
    // state of 5 counts as checked, so one click makes it 0 and the next 1.
    CGUIControl::OnLeftButton(false);
}

void CCheckBox::SetOnTexture(const std::string& textureName) { onImage_ = CreateAnimationByTextureName(textureName); }

void CCheckBox::SetOffTexture(const std::string& textureName) { offImage_ = CreateAnimationByTextureName(textureName); }

} // namespace PelorinEngine
