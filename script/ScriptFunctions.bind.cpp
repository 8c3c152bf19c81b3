// The global script module's functions that need nothing but the script manager and the log.

#include "foundation/LogWriter.h"
#include "script/ScriptIndex.h"
#include "script/ScriptManager.h"

#include <boost/lexical_cast.hpp>
#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

void DoString(const std::string& code) { GetScriptManager().DoString(code); }
void Log(const std::string& text) { CLogWriter::GetInstance().Info("Lua: " + text); }
// Any whole number logs as itself; a fraction or one beyond 64 bits is a script error.
void LogInt(double value) {
    CLogWriter::GetInstance().Info("Lua: " + std::to_string(CheckedScriptInteger(value, "LogInt:")));
}
void LogFloat(float value) { CLogWriter::GetInstance().Info("Lua: " + boost::lexical_cast<std::string>(value)); }

void RegisterScriptFunctions() {
    luabind::module(GetScriptManager().GetState())[
        luabind::def("DoString", &DoString),
        luabind::def("Log", &Log),
        luabind::def("LogInt", &LogInt),
        luabind::def("LogFloat", &LogFloat)
    ];
}

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterScriptFunctions);

} // namespace
} // namespace PelorinEngine
