/*
 * Captures a Lua error twice, as text for C++ and as the original value, which the registered
 * handler pushes back for the calling script.
 */
#include "script/ScriptError.h"

#include <luabind/exception_handler.hpp>

extern "C" {
#include <lua.h>
}

namespace PelorinEngine {
namespace {

void RaiseInScript(lua_State* L, const ScriptError& error) {
    if (error.GetValue().is_valid())
        error.GetValue().push(L);
    else
        lua_pushstring(L, error.what());
}

} // namespace

std::string ScriptErrorText(lua_State* L) {
    if (lua_gettop(L) == 0)
        return {};
    const int type = lua_type(L, -1);
    // lua_tolstring gives null for other types, which std::string cannot take.
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return std::string("(error object is a ") + lua_typename(L, type) + " value)";
    // A copy, so a number stays a number on the stack.
    lua_pushvalue(L, -1);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string message(text, length);
    lua_pop(L, 1);
    return message;
}

// ScriptErrorText leaves the stack balanced, so index -1 is still the error value when value_ is
// initialised after the base.
ScriptError::ScriptError(lua_State* L) : std::runtime_error(ScriptErrorText(L)), value_(luabind::from_stack(L, -1)) {}

void ScriptError::RegisterWithLuabind() { luabind::register_exception_handler<ScriptError>(&RaiseInScript); }

} // namespace PelorinEngine
