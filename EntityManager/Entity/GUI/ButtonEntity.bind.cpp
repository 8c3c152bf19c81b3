// "CButtonEntity" and "CreateButton". The entity manager owns every button from its
// construction on: scripts hold a checked, non-owning handle, also when they call the
// constructor, so the collector never deletes a button.

#include "EntityManager/Entity/GUI/ButtonEntity.h"
#include "EntityManager/Entity/GUI/TextEntity.h"
#include "EntityManager/EntityRef.h"
#include "platform/pgeSprite.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

using Button = CButtonEntity;
using Look = CButtonEntity::Look;

// The plain new has no matching delete here because the constructor hands the button to the entity
// manager; MakeEntityRef only wraps the pointer for the script. An empty sprite name leaves its
// slot empty in silence, while an undeclared one also logs a warning.
EntityRef<Button> CreateByNames(const std::string& up, const std::string& over, const std::string& down,
                                const std::string& name, CButtonListener* listener) {
    return MakeEntityRef(new Button(up, over, down, name, listener));
}

// Each sprite is copied into the button, so the objects passed in need not outlive the call. A
// null one leaves its slot empty with a warning, unlike an empty name in CreateByNames.
EntityRef<Button> CreateBySprites(const pgeSprite* up, const pgeSprite* over, const pgeSprite* down,
                                  const std::string& name, CButtonListener* listener) {
    return MakeEntityRef(new Button(up, over, down, name, listener));
}

// The look is a template argument so that each instance is a plain function taking just the button
// and the name, which is the signature the script sees.
template <Look look>
void SetSpriteByName(Button& b, const std::string& spriteName) {
    b.SetSprite(look, spriteName);
}

// Registered under the same script names as the version above; luabind chooses between them by the
// type of the argument.
template <Look look>
void SetSpriteByObject(Button& b, const pgeSprite* sprite) {
    b.SetSprite(look, sprite);
}

// Returns the button's own sprite, not a copy, so changes made through it act on the button. The
// pointer is valid only while the button lives.
template <Look look>
pgeSprite* GetSprite(const Button& b) {
    return b.GetSprite(look);
}

} // namespace

void RegisterButtonBindings() {
    using luabind::class_;
    using ByName = void (Button::*)(const std::string&);
    using OnObject = void (Button::*)(const std::string&, const luabind::object&);
    // The casts on the event handler setters pick one overload each, as the bare member name would
    // be ambiguous. GetCaption creates the title when there is none, whereas GetTitle only reads
    // it. luabind needs CGUIControl registered before this class, because bases names it.
    luabind::module(GetScriptManager().GetState())[
        class_<Button, luabind::bases<CGUIControl>, EntityRef<Button>>("CButtonEntity")
            .def(luabind::constructor<const std::string&, const std::string&, const std::string&, const std::string&,
                                      CButtonListener*>())
            .def(luabind::constructor<const pgeSprite*, const pgeSprite*, const pgeSprite*, const std::string&,
                                      CButtonListener*>())
            .def("GetCaption", +[](Button& b) { return MakeEntityRef(b.EnsureTitle()); })
            .def("GetName", +[](const Button& b) { return b.GetName(); })
            .def("SetMouseOverScale", &Button::SetMouseOverScale)
            .def("SetTitle", &Button::SetTitle)
            .def("GetTitle", &Button::GetTitle)
            .def("SetSpriteUp", &SetSpriteByName<Look::Up>)
            .def("SetSpriteOver", &SetSpriteByName<Look::Over>)
            .def("SetSpriteDown", &SetSpriteByName<Look::Down>)
            .def("SetSpriteUp", &SetSpriteByObject<Look::Up>)
            .def("SetSpriteOver", &SetSpriteByObject<Look::Over>)
            .def("SetSpriteDown", &SetSpriteByObject<Look::Down>)
            .def("SetPressed", &Button::SetPressed)
            .def("GetSpriteUp", &GetSprite<Look::Up>)
            .def("GetSpriteOver", &GetSprite<Look::Over>)
            .def("GetSpriteDown", &GetSprite<Look::Down>)
            .def("UseRectAndTextureTestpoint", &Button::UseRectAndTextureTestpoint)
            .def("UseRectTestpointOnly", &Button::UseRectTestpointOnly)
            .def("DisableIfHidden", &Button::DisableIfHidden)
            .def("IsMouseOver", &Button::IsMouseOver)
            .def("SetEventHandlerOnEnter", static_cast<ByName>(&Button::SetEventHandlerOnEnter))
            .def("SetEventHandlerOnEnter", static_cast<OnObject>(&Button::SetEventHandlerOnEnter))
            .def("SetEventHandlerOnLeave", static_cast<ByName>(&Button::SetEventHandlerOnLeave))
            .def("SetEventHandlerOnLeave", static_cast<OnObject>(&Button::SetEventHandlerOnLeave)),
        luabind::def("CreateButton", &CreateByNames),
        luabind::def("CreateButton", &CreateBySprites)
    ];
}

namespace {

// Nothing reads this constant; it exists so that its initialiser queues the registration at
// start-up.
const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterButtonBindings, &RegisterButtonBindings);

} // namespace

} // namespace PelorinEngine
