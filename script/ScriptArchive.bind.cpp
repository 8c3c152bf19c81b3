// The archive loader's functions belong to the global script module.

#include "script/ScriptArchive.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {
namespace {

void RegisterScriptArchiveFunctions() {
    luabind::module(GetScriptManager().GetState())[
        luabind::def("LoadScriptFromArch", &LoadScriptFromArch),
        luabind::def("PackString", &PackString)
    ];
}

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterScriptArchiveFunctions);

} // namespace
} // namespace PelorinEngine
