/*
 * Holds the process-wide list that CGUIControl's constructor joins and its destructor leaves, so a
 * hit test can walk the controls in construction order.
 */
#include "EntityManager/Entity/GUI/ControlList.h"

#include <algorithm>

namespace PelorinEngine {

ControlList& ControlList::GetInstance() {
    static ControlList list;
    return list;
}

namespace {

// Binding this reference forces the first GetInstance call, which builds the function-local
// static.
const ControlList& kCreatedAtStart = ControlList::GetInstance();

} // namespace

void ControlList::Add(CGUIControl* control, std::weak_ptr<void> life) {
    entries_.push_back({control, std::move(life)});
}

void ControlList::Remove(const CGUIControl* control) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [control](const Entry& e) { return e.control == control; });
    if (it != entries_.end())
        entries_.erase(it);
}

} // namespace PelorinEngine
