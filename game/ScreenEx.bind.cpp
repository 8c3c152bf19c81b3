// "ButtonListener", "ListboxListener", "CScreenEx" and "CreateScreen". The entity manager owns
// every screen from its construction on: scripts hold checked, non-owning handles, and the
// timer a screen hands out is checked against the screen's life the same way.

#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "game/ScreenEx.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

EntityRef<CScreenEx> CreateScreen() { return MakeEntityRef(new CScreenEx("")); }

// Every entity a script reaches belongs to the entity manager already; one that does not has
// an owner the screen cannot take it from.
void AttachElement(CScreenEx& screen, CEntity* element) {
    if (!element)
        throw std::runtime_error("AttachElement: no entity given (nil)");
    if (!element->IsManagerOwned())
        throw std::runtime_error("AttachElement: the entity is not the entity manager's");
    screen.AttachElement(std::unique_ptr<CEntity>(element));
}

} // namespace

void RegisterScreenExBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CButtonListener>("ButtonListener"),
        class_<CListboxListener>("ListboxListener"),
        class_<CScreenEx, luabind::bases<CScreenEntity, CButtonListener, CListboxListener>, EntityRef<CScreenEx>>(
            "CScreenEx")
            .def("GetTimer", +[](CScreenEx& screen) { return EntityPartRef<Timer>(screen, &screen.GetTimer()); })
            .def("Finish", &CScreenEx::Finish)
            .def("AttachElement", &AttachElement),
        luabind::def("CreateScreen", &CreateScreen)
    ];
}

namespace {

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterScreenExBindings, &RegisterScreenExBindings);

} // namespace

} // namespace PelorinEngine
