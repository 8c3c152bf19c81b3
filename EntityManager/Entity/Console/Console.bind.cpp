// The script class "Console", reached through the global of that name. It names no bound
// base class, so only these members are there.

#include "EntityManager/Entity/Console/Console.h"
#include "EntityManager/EntityRef.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {

void RegisterConsoleBindings() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<CConsole>("Console")
            .def("Log", &CConsole::Log)
            .def("RegisterCommand", &CConsole::RegisterCommand)
            .def("ClearHistory", &CConsole::ClearHistory)
            .def("IsVisible", +[](const CConsole& console) { return console.IsVisible(); })
            .def("SetHeight", &CConsole::SetHeight)
    ];
}

namespace {

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterConsoleBindings, &RegisterConsoleBindings);

} // namespace

} // namespace PelorinEngine
