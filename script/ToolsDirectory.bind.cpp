// The tools directory as the global script module gives it: "ParseToolsDirectory" and the
// list of "ToolInfo" entries it returns. Entries are copies; indexes count from 0.

#include "script/ScriptIndex.h"
#include "script/ScriptManager.h"
#include "script/ToolsDirectory.h"

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace PelorinEngine {
namespace {

using ToolList = std::vector<SToolInfo>;

// Lua numbers arrive as doubles, so the index passes through CheckedScriptIndex together with the
// list's size before it subscripts; operator[] does no check of its own.
SToolInfo Get(const ToolList& list, double index) { return list[CheckedScriptIndex(index, list.size())]; }

int Size(const ToolList& list) { return static_cast<int>(list.size()); }

// ParseToolsDirectory is overloaded, so its bare name has no single address for luabind::def. This
// wrapper and the next each have one signature to register.
ToolList ParseWithDefaultSuffixes(const std::string& folder) { return ParseToolsDirectory(folder); }

ToolList ParseWithSuffixes(const std::string& folder, const std::string& inventorySuffix,
                           const std::string& windowSuffix) {
    return ParseToolsDirectory(folder, inventorySuffix, windowSuffix);
}

void RegisterToolsDirectory() {
    using luabind::class_;
    // Both defs share one Lua name and luabind picks between them by the arguments: one string
    // takes the default suffixes, three strings name their own.
    luabind::module(GetScriptManager().GetState())[
        class_<SToolInfo>("ToolInfo")
            .def_readonly("toolName", &SToolInfo::toolName)
            .def_readonly("toolInvPath", &SToolInfo::toolInvPath)
            .def_readonly("toolWindowPath", &SToolInfo::toolWindowPath),
        class_<ToolList>("vector_tool_info")
            .def("get", &Get)
            .def("size", &Size),
        luabind::def("ParseToolsDirectory", &ParseWithDefaultSuffixes),
        luabind::def("ParseToolsDirectory", &ParseWithSuffixes)
    ];
}

// The initialiser is run for its side effect, queueing the function during static initialisation;
// the registration itself needs the script manager's Lua state.
const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterToolsDirectory);

} // namespace
} // namespace PelorinEngine
