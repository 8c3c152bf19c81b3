// The script class "Console", reached through the global of that name. It names no bound
// base class, so only these members are there.

#include "EntityManager/Entity/Console/Console.h"
#include "EntityManager/EntityRef.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

// The height is unsigned: a negative or fractional-out-of-range number is a script error.
void SetHeight(CConsole& console, double height) {
    if (!(height >= 0.0 && height <= 4294967295.0))
        throw std::out_of_range("console height " + std::to_string(height) + " outside 0..4294967295");
    console.SetHeight(static_cast<unsigned>(height));
}

} // namespace

void RegisterConsoleBindings() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<CConsole>("Console")
            .def("Log", &CConsole::Log)
            .def("RegisterCommand", &CConsole::RegisterCommand)
            .def("ClearHistory", &CConsole::ClearHistory)
            .def("IsVisible", +[](const CConsole& console) { return console.IsVisible(); })
            .def("SetHeight", &SetHeight)
    ];
}

namespace {

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterConsoleBindings, &RegisterConsoleBindings);

} // namespace

} // namespace PelorinEngine
