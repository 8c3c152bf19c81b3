// Script class "CTask", held by value: a script builds a task and hands a copy to its level.

#include "game/Task.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

// No holder type is named, so a CTask made in a script lives inside its Lua value and goes with
// it, unlike the screens, which are reached through EntityRef handles. Since the level keeps a
// copy, AddObject on the script's task after the hand-over does not change the level's.
void RegisterTaskBindings() {
    using luabind::class_;
    using luabind::constructor;
    // The three constructors are told apart by argument count; CTask("key") leaves the plural key
    // empty and the flag false.
    luabind::module(GetScriptManager().GetState())[
        class_<CTask>("CTask")
            .def(constructor<const std::string&>())
            .def(constructor<const std::string&, const std::string&>())
            .def(constructor<const std::string&, const std::string&, bool>())
            .def("AddObject", &CTask::AddObject)
            .def("HasObject", &CTask::HasObject)
            .def("GetTextSingular", &CTask::GetTextSingular)
            .def("GetTextPlural", &CTask::GetTextPlural)
            .def("IsActiveObjectTask", &CTask::IsActiveObjectTask)
            .def("SetActiveObjectTask", &CTask::SetActiveObjectTask)
            .def("GetNumberOfObjects", &CTask::GetNumberOfObjects)
            .def("GetNumberOfObjectsWithFindAnimationPlaying", &CTask::GetNumberOfObjectsWithFindAnimationPlaying)
            .def("OnObjectFound", &CTask::OnObjectFound)
    ];
}

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterTaskBindings, &RegisterTaskBindings);

} // namespace
} // namespace PelorinEngine
