// "ScreenEntity": scripts reach screens through EntityRef handles, so every call checks that
// the screen still exists. No constructor: only derived screens are made.

#include "EntityManager/EntityRef.h"
#include "game/ScreenEntity.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {

void RegisterScreenEntityBindings() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<CScreenEntity, luabind::bases<CGUIControl>, EntityRef<CScreenEntity>>("ScreenEntity")
            .def("ScreenDestroy", &CScreenEntity::ScreenDestroy)
            .def("ScreenHide", &CScreenEntity::ScreenHide)
            .def("ScreenShow", &CScreenEntity::ScreenShow)
            .def("Hide", &CEntity::Hide)
            .def("GetName", +[](const CScreenEntity& screen) { return screen.GetName(); })
            .def("ButtonPress", &CScreenEntity::ButtonPress)
            .def("GetFadeSpeedMultiplier", &CScreenEntity::GetFadeSpeedMultiplier)
            .def("SetFadeSpeedMultiplier", &CScreenEntity::SetFadeSpeedMultiplier)
            .def("IsDestroy", &CScreenEntity::IsDestroy)
    ];
}

namespace {

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterScreenEntityBindings, &RegisterScreenEntityBindings);

} // namespace

} // namespace PelorinEngine
