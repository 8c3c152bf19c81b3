// Scripts pass screens as entities; anything that is not a screen is a script error.

#include "EntityManager/EntityRef.h"
#include "EntityManager/IScreenEx.h"
#include "EntityManager/ScreenController.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <stdexcept>

namespace PelorinEngine {
namespace {

// The cast goes sideways, from the entity base to the screen interface beside it, so it needs the
// object's run-time type. A null screen skips the check and is passed on as null.
void SetCurrentScreen(CScreenController& controller, CEntity* screen) {
    IScreenEx* asScreen = nullptr;
    if (screen) {
        asScreen = dynamic_cast<IScreenEx*>(screen);
        if (!asScreen)
            throw std::runtime_error("SetCurrentScreen: the entity is not a screen");
    }
    controller.SetCurrentScreen(asScreen);
}

// Returns a handle instead of a raw pointer, so a script that keeps the result gets an error once
// the screen is deleted.
EntityRef<CEntity> GetCurrentScreen(const CScreenController& controller) {
    IScreenEx* screen = controller.GetCurrentScreen();
    return MakeEntityRef(screen ? &screen->GetScreenEntity() : nullptr);
}

} // namespace

void RegisterScreenControllerBindings() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<CScreenController>("ScreentController")
            .def("SetCurrentScreen", &SetCurrentScreen)
            .def("GetCurrentScreen", &GetCurrentScreen)
    ];
}

namespace {

// Initialising this constant queues the registration during static initialisation; only the
// function's address is handed over here.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterScreenControllerBindings, &RegisterScreenControllerBindings);

} // namespace

} // namespace PelorinEngine
