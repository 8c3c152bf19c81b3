#include "EntityManager/Entity/GUI/ListboxEntity.h"

#include "EntityManager/Entity/FontLookup.h"
#include "EntityManager/Entity/GUI/GUIControl.h"
#include "platform/pgeFont.h"

#include <cmath>
#include <memory>

namespace PelorinEngine {

CListboxEntity::CListboxEntity(const std::string& name, CListboxListener* listener) : listener_(listener) {
    SetName(name);
    // A declared "Main" whose file did not load has no height: it counts as no font.
    const pgeFont* main = FindFont("Main");
    if (main && main->GetHeight() > 0.0f)
        lineHeight_ = main->GetHeight() * 0.5f + 15.0f;
}

CListboxEntity::~CListboxEntity() = default;

void CListboxEntity::AddItem(const std::string& text, std::int32_t id) {
    if (!text.empty())
        items_.push_back({id, text});
}

void CListboxEntity::RemoveAllItems() {
    items_.clear();
    selected_ = -1;
}

void CListboxEntity::SetSelectedPos(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < items_.size())
        selected_ = index;
}

std::string CListboxEntity::GetSelectedName() const {
    return selected_ >= 0 ? items_[static_cast<std::size_t>(selected_)].text : std::string();
}

int CListboxEntity::RowAt(float y) const {
    const float step = lineHeight_ * GetScale();
    if (!(step > 0.0f))
        return -1;
    // Checked as a float: rows far outside the list would overflow the conversion.
    const float row = std::trunc((y - GetTop()) / step);
    if (!(row >= 0.0f && row < static_cast<float>(items_.size())))
        return -1;
    return static_cast<int>(row);
}

void CListboxEntity::OnLeftButton(bool pressed) {
    if (!pressed)
        return;
    const int row = RowAt(GetGUIPointer().y);
    if (row >= 0)
        selected_ = row;
    // The listener may delete this list box: it gets copies, and nothing is touched after.
    if (CListboxListener* listener = listener_.Get()) {
        const std::string name = GetName();
        listener->OnListboxClicked(name, kClickValue);
    }
}

} // namespace PelorinEngine
