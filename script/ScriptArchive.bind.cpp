// The archive loader's functions belong to the global script module.

#include "script/ScriptArchive.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <cctype>
#include <cstring>

namespace PelorinEngine {
namespace {

// The path the replaced dofile was given, when it is the caller: its parameter "filename"
// then holds "Scripts.pak/" + the path. Cut where dofile's pattern cuts it, so the name
// is the one that was looked up, before ".lua" became ".asc".
std::string AskedPath(lua_State* L) {
    static const std::string kPrefix = std::string(kScriptArchiveName) + "/";
    lua_Debug caller;
    if (!lua_getstack(L, 1, &caller) || !lua_getinfo(L, "S", &caller) || std::strcmp(caller.what, "Lua") != 0)
        return {};
    std::string path;
    if (const char* local = lua_getlocal(L, &caller, 1)) {
        if (std::strcmp(local, "filename") == 0 && lua_type(L, -1) == LUA_TSTRING)
            path = lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    if (path.compare(0, kPrefix.size(), kPrefix) != 0)
        return {};
    path.erase(0, kPrefix.size());
    std::size_t end = 0;
    while (end < path.size() && (std::isalnum(static_cast<unsigned char>(path[end])) ||
                                 std::ispunct(static_cast<unsigned char>(path[end]))))
        ++end;
    path.resize(end);
    return path;
}

// Messages of the script name the file a script asked for ("Data/Scripts/Menu.lua:30: ..."),
// or else the entry.
bool LoadScriptFromArchNamed(lua_State* L, const std::string& name) {
    const std::string asked = AskedPath(L);
    return LoadScriptFromArch(name, "@" + (asked.empty() ? name : asked));
}

void RegisterScriptArchiveFunctions() {
    luabind::module(GetScriptManager().GetState())[
        luabind::def("LoadScriptFromArch", &LoadScriptFromArchNamed),
        luabind::def("PackString", &PackString)
    ];
}

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterScriptArchiveFunctions);

} // namespace
} // namespace PelorinEngine
