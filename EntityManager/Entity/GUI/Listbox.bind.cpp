// "GUIEntity", "ListboxEntity", "ListboxEntityEx" and "CreateListBoxEntityEx". The entity
// manager owns every list box: scripts hold a checked, non-owning handle, so the collector
// never deletes one and a call into a deleted one is a script error.

#include "EntityManager/Entity/GUI/ListboxEntityEx.h"
#include "EntityManager/EntityRef.h"
#include "platform/pgeSprite.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <string>

namespace PelorinEngine {
namespace {

using Listbox = CListboxEntityEx;

EntityRef<Listbox> CreateListBox(const std::string& name, CListboxListener* listener) {
    return MakeEntityRef(Listbox::Create(name, listener));
}

// Scripts pass numbers: only a whole number that names an item selects it, so no value
// reaches the int conversion out of range.
void SetSelectedPos(Listbox& box, double index) {
    if (index >= 0.0 && index < static_cast<double>(box.GetItemCount()) && std::trunc(index) == index)
        box.SetSelectedPos(static_cast<int>(index));
}

} // namespace

void RegisterListboxBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CGUIEntity, luabind::bases<CEntity>>("GUIEntity"),
        class_<CListboxEntity, luabind::bases<CGUIEntity>>("ListboxEntity"),
        class_<Listbox, luabind::bases<CListboxEntity>, EntityRef<Listbox>>("ListboxEntityEx")
            .def("SetSelectSprite", &Listbox::SetSelectSprite)
            .def("SetRectSize", &Listbox::SetRectSize)
            .def("SetFont", &Listbox::SetFont)
            .def("SetSelectFont", &Listbox::SetSelectFont)
            .def("RemoveAllItems", &Listbox::RemoveAllItems)
            .def("AddItem", &Listbox::AddItem)
            .def("SetSelectedPos", &SetSelectedPos)
            .def("GetSelectedName", &Listbox::GetSelectedName)
            .def("SetLineHeight", &Listbox::SetLineHeight)
            .def("GetLineHeight", &Listbox::GetLineHeight)
            .def("SetDisplaySelectionUnderText", &Listbox::SetDisplaySelectionUnderText)
            .def("SetColor", &Listbox::SetColor)
            .def("SetTextOffsetY", &Listbox::SetTextOffsetY),
        luabind::def("CreateListBoxEntityEx", &CreateListBox)
    ];
}

namespace {

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterListboxBindings, &RegisterListboxBindings);

} // namespace

} // namespace PelorinEngine
