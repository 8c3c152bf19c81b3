// The engine object and the build's kind, as the global script module gives them.

#include "application/BuildKind.h"
#include "application/Engine.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {
namespace {

bool IsDebugMode() { return kDebugBuild; }
bool IsSurveyBuild() { return kSurveyBuild; }
bool IsBuildForCustomerMode() { return kCustomerBuild; }
bool IsMacOSX() { return false; }

void RegisterEngineFunctions() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<CEngine>("Engine")
            .def("SetCursor", &CEngine::SetCursorSpriteName)
            .def("GetCursor", &CEngine::GetCursorSpriteName),
        luabind::def("GetEngine", &GetEngine),
        luabind::def("IsDebugMode", &IsDebugMode),
        luabind::def("IsSurveyBuild", &IsSurveyBuild),
        luabind::def("IsBuildForCustomerMode", &IsBuildForCustomerMode),
        luabind::def("IsMacOSX", &IsMacOSX)
    ];
}

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterEngineFunctions);

} // namespace
} // namespace PelorinEngine
