#pragma once
// An error raised by a script that the engine called on behalf of another script: thrown
// through the bound function, it reaches the calling script as the very value the failing
// script raised (its message unchanged), unreported, so that script may catch it.

#include <luabind/object.hpp>

#include <stdexcept>
#include <string>

struct lua_State;

namespace PelorinEngine {

// The error value on top of L's stack as text: strings and numbers read as themselves, other
// values by their type; the stack is left as it was.
std::string ScriptErrorText(lua_State* L);

class ScriptError : public std::runtime_error {
public:
    // The error value on top of L's stack; the stack is left as it was.
    explicit ScriptError(lua_State* L);

    // The value the script raised.
    const luabind::object& GetValue() const { return value_; }

    // Makes luabind raise a thrown ScriptError in the calling script as its value. Once per
    // process; the script manager does it when it opens luabind.
    static void RegisterWithLuabind();

private:
    luabind::object value_;
};

} // namespace PelorinEngine
