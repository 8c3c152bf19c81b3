#pragma once
// The one Lua state of the process and the only way into it. No script error leaves a call
// made through here: each is written to the log and the console's line list.

#include "script/ConsoleLines.h"
#include "script/ScriptRegistrationQueue.h"

#include <luabind/object.hpp>

#include <functional>
#include <exception>
#include <string>
#include <vector>

struct lua_State;

namespace PelorinEngine {

// The value a script receives for a C++ argument. Overloads found by argument-dependent lookup
// turn engine pointers into checked handles (EntityRef.h does so for entities).
template <typename T>
const T& ToScriptArgument(const T& value) {
    return value;
}
// String literals arrive as strings.
inline const char* ToScriptArgument(const char* text) { return text; }

class CScriptManager {
public:
    // Created on first use (the Lua state with every standard library and luabind);
    // destroyed at process exit, closing the state.
    static CScriptManager& GetInstance();

    ~CScriptManager();
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    lua_State* GetState();

    // Runs the text as a chunk named by the text itself; the stack is left as it was. True
    // when it compiled and ran without error.
    bool DoString(const std::string& code);
    // The same with the chunk named as Lua names it in messages: "@" + a file name makes
    // them read "file:line: ...".
    bool DoString(const std::string& code, const std::string& chunkName);
    // Runs dofile(path) through DoString; the script-side dofile decides where files come from.
    bool DoFile(const std::string& path);

    // Calls a global function; results are dropped, script errors reported.
    void CallFunction(const std::string& name);
    void CallFunction(const std::string& name, const std::string& text);
    void CallFunction(const std::string& name, const std::string& text1, const std::string& text2);
    // Calls object:name(args...); results are dropped. A nil object, a missing method or an
    // argument scripts cannot receive is a reported script error.
    template <typename... Args>
    void CallMethod(const luabind::object& object, const std::string& name, const Args&... args) {
        std::vector<luabind::object> values;
        if (ToScriptValues(values, args...))
            CallMethodWith(object, name, values, false);
    }
    // As CallMethod, but returns the method's first result; nil after a reported error.
    template <typename... Args>
    luabind::object CallMethodForResult(const luabind::object& object, const std::string& name,
                                        const Args&... args) {
        std::vector<luabind::object> values;
        if (!ToScriptValues(values, args...))
            return Nil();
        return CallMethodWith(object, name, values, true);
    }
    // Calls the global function name(args...) and returns its first result; nil after a
    // reported error.
    template <typename... Args>
    luabind::object CallFunctionForResult(const std::string& name, const Args&... args) {
        std::vector<luabind::object> values;
        if (!ToScriptValues(values, args...))
            return Nil();
        return CallFunctionWith(name, values);
    }

    // A nil value of this state (a valid object, unlike a default-made one).
    luabind::object Nil();

    // Reports the error value on top of the stack (log and console).
    void ReportLuaError();

private:
    CScriptManager();

    // The arguments as script values, after the pending registrations ran (they bring the
    // classes); false, after a report, when one of them cannot be one.
    template <typename... Args>
    bool ToScriptValues(std::vector<luabind::object>& values, const Args&... args) {
        [[maybe_unused]] lua_State* L = GetState();
        try {
            values = {luabind::object(L, ToScriptArgument(args))...};
        } catch (const std::exception& e) {
            ReportError(e.what());
            return false;
        }
        return true;
    }
    void ReportError(const std::string& message);
    luabind::object CallMethodWith(const luabind::object& object, const std::string& name,
                                   const std::vector<luabind::object>& args, bool wantResult);
    luabind::object CallFunctionWith(const std::string& name, const std::vector<luabind::object>& args);

    lua_State* state_;
};

CScriptManager& GetScriptManager();

// luabind's protected-call message handler: reports the error value and leaves it in place.
int LuaErrorHandler(lua_State* L);
// debug.traceback(value, 2) of the value on top of the stack, or empty when the value is
// neither a string nor a number or the debug library is gone.
std::string LuaTraceback(lua_State* L);
// Reports the error value on top of L's stack; the stack is left as it was.
void ReportLuaError(lua_State* L);

// Where script error messages go besides the log; the console installs itself here. An
// empty function restores the default, an Info log entry per line that is also kept for
// the console to come.
void SetConsolePrinter(std::function<void(const std::string&)> printer);

// Called by the default printer before it keeps a line: true when it made the console (and
// installed its printer), which then takes the line. The console sets it; none by default.
void SetConsoleMaker(std::function<bool()> maker);

// Hands over the lines the default printer kept (the newest ones) and forgets them.
ConsoleLines TakeEarlyConsoleLines();

// The text as a Lua string literal that reads back exactly as the text.
std::string LuaQuoted(const std::string& text);

// Sets a global without invoking the globals table's metamethods.
void SetScriptGlobal(const std::string& name, const luabind::object& value);

// The global refers to the engine object; scripts never own it.
template <typename T>
void SetScriptGlobal(const std::string& name, T* object) {
    lua_State* L = GetScriptManager().GetState();
    SetScriptGlobal(name, luabind::object(L, object));
}

} // namespace PelorinEngine
