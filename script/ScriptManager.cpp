#include "script/ScriptManager.h"

#include "foundation/LogWriter.h"
#include "script/ScriptClock.h"
#include "script/ScriptError.h"
#include "script/ScriptErrorRepeats.h"

#include <luabind/error.hpp>
#include <luabind/open.hpp>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <utility>

namespace PelorinEngine {
namespace {

CScriptManager* g_manager = nullptr;

// luabind keeps objects that need 16-byte alignment inside userdata, while Lua 5.2 places
// userdata right after a header, 8 bytes off malloc's alignment. Every block is shifted by
// the same amount so that userdata land on 16 bytes; the shift is measured once.
constexpr std::uintptr_t kUserdataAlignment = 16;

void* ShiftedAlloc(void* shift, void* block, size_t, size_t size) {
    const std::size_t k = reinterpret_cast<std::uintptr_t>(shift);
    char* base = block ? static_cast<char*>(block) - k : nullptr;
    if (size == 0) {
        std::free(base);
        return nullptr;
    }
    char* moved = static_cast<char*>(std::realloc(base, size + k));
    return moved ? moved + k : nullptr;
}

std::uintptr_t MeasureUserdataShift() {
    lua_State* probe = lua_newstate(&ShiftedAlloc, nullptr);
    if (!probe)
        return 0;
    const auto at = reinterpret_cast<std::uintptr_t>(lua_newuserdata(probe, 1));
    lua_close(probe);
    return (kUserdataAlignment - at % kUserdataAlignment) % kUserdataAlignment;
}

// The same message as the standard panic function of the auxiliary library.
int Panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n",
                 message ? message : "error object is not a string");
    return 0;
}

lua_State* NewState() {
    static const std::uintptr_t shift = MeasureUserdataShift();
    lua_State* L = lua_newstate(&ShiftedAlloc, reinterpret_cast<void*>(shift));
    if (L)
        lua_atpanic(L, &Panic);
    return L;
}

void DestroyManager() {
    delete g_manager;
    g_manager = nullptr;
}

std::function<void(const std::string&)>& ConsolePrinter() {
    static std::function<void(const std::string&)> printer;
    return printer;
}

ConsoleLines& EarlyConsoleLines() {
    static ConsoleLines lines;
    return lines;
}

std::function<bool()>& ConsoleMaker() {
    static std::function<bool()> maker;
    return maker;
}

void PrintToConsole(const std::string& line) {
    if (!ConsolePrinter() && ConsoleMaker())
        ConsoleMaker()();
    if (const auto& printer = ConsolePrinter()) {
        printer(line);
    } else {
        EarlyConsoleLines().Add(line);
        CLogWriter::GetInstance().Info(line);
    }
}

// Restores the stack top however the scope is left.
class StackGuard {
public:
    explicit StackGuard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(L_, top_); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* L_;
    int top_;
};

// The report of the error value on top of the stack, the raw message printed that many
// times before it.
void ReportLuaErrorPrinted(lua_State* L, int prints) {
    StackGuard guard(L);
    const std::string message = ScriptErrorText(L);
    const std::string traceback = LuaTraceback(L);
    const std::string report = traceback.compare(0, message.size(), message) == 0
                                   ? "Lua error: " + traceback
                                   : "Lua error: " + message + "\nstack:\n" + traceback;
    // A repeat is only counted: neither the console nor the log gets it again.
    if (!GetScriptErrorRepeats().Admit(report, message))
        return;
    for (int i = 0; i < prints; ++i)
        PrintToConsole(message);
    CLogWriter::GetInstance().Error(report);
}

// Runs body with the arguments pushed above it, in protected mode with LuaErrorHandler as
// message handler, so lookups through metamethods are protected as well as the call.
// True when it succeeded; the body's one result is then on top of the stack when asked for.
bool ProtectedCall(lua_State* L, int nargs, int nresults = 0) {
    const ScriptClock::Scope timed;
    const int body = lua_gettop(L) - nargs;
    lua_pushcfunction(L, &LuaErrorHandler);
    lua_insert(L, body);
    const int status = lua_pcall(L, nargs, nresults, body);
    // Lua calls no message handler for these; report them here instead.
    if (status == LUA_ERRMEM || status == LUA_ERRERR || status == LUA_ERRGCMM)
        ReportLuaError(L);
    return status == LUA_OK;
}

// Arguments: the function name, then its arguments. Returns the function's first result.
int CallGlobalBody(lua_State* L) {
    const int nargs = lua_gettop(L) - 1;
    lua_pushglobaltable(L);
    lua_pushvalue(L, 1);
    lua_gettable(L, -2);
    lua_replace(L, 1);
    lua_pop(L, 1);
    lua_call(L, nargs, 1);
    return 1;
}

// Arguments: the object, the method name, then the method's arguments. Returns the method's
// first result.
int CallMethodBody(lua_State* L) {
    const int nargs = lua_gettop(L) - 2;
    lua_pushvalue(L, 2);
    lua_gettable(L, 1);
    if (lua_isnil(L, -1))
        return luaL_error(L, "attempt to call method '%s' (a nil value)", lua_tostring(L, 2));
    // function, self, arguments: in the place of the name and the arguments.
    lua_replace(L, 2);
    lua_pushvalue(L, 1);
    lua_insert(L, 3);
    lua_remove(L, 1);
    lua_call(L, nargs + 1, 1);
    return 1;
}

void PushObject(lua_State* L, const luabind::object& object) {
    if (object.is_valid())
        object.push(L);
    else
        lua_pushnil(L);
}

// After a successful ProtectedCall asking for one result: that result; otherwise nil.
luabind::object TakeResult(lua_State* L, bool succeeded) {
    if (!succeeded)
        lua_pushnil(L);
    return luabind::object(luabind::from_stack(L, -1));
}

void PushText(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

// The global function of that name with text arguments, results dropped, errors reported.
void CallGlobal(lua_State* L, const std::string& name, std::initializer_list<const std::string*> texts) {
    RunPendingScriptRegistrations();
    StackGuard guard(L);
    lua_pushcfunction(L, &CallGlobalBody);
    PushText(L, name);
    for (const std::string* text : texts)
        PushText(L, *text);
    ProtectedCall(L, 1 + static_cast<int>(texts.size()));
}

} // namespace

CScriptManager& CScriptManager::GetInstance() {
    if (!g_manager) {
        g_manager = new CScriptManager();
        std::atexit(&DestroyManager);
    }
    return *g_manager;
}

CScriptManager& GetScriptManager() { return CScriptManager::GetInstance(); }

CScriptManager::CScriptManager() : state_(NewState()) {
    if (!state_)
        throw std::bad_alloc();
    luaL_openlibs(state_);
    luabind::open(state_);
    luabind::set_pcall_callback(&LuaErrorHandler);
    ScriptError::RegisterWithLuabind();
}

CScriptManager::~CScriptManager() { lua_close(state_); }

lua_State* CScriptManager::GetState() {
    RunPendingScriptRegistrations();
    return state_;
}

bool CScriptManager::DoString(const std::string& code) { return DoString(code, code); }

bool CScriptManager::DoString(const std::string& code, const std::string& chunkName) {
    RunPendingScriptRegistrations();
    lua_State* L = state_;
    StackGuard guard(L);
    const ScriptClock::Scope timed;
    int status = luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str());
    if (status == LUA_OK)
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status != LUA_OK)
        ReportLuaErrorPrinted(L, 2);
    return status == LUA_OK;
}

bool CScriptManager::DoFile(const std::string& path) { return DoString("dofile(" + LuaQuoted(path) + ")"); }

void CScriptManager::CallFunction(const std::string& name) { CallGlobal(state_, name, {}); }

void CScriptManager::CallFunction(const std::string& name, const std::string& text) {
    CallGlobal(state_, name, {&text});
}

void CScriptManager::CallFunction(const std::string& name, const std::string& text1, const std::string& text2) {
    CallGlobal(state_, name, {&text1, &text2});
}

luabind::object CScriptManager::CallMethodWith(const luabind::object& object, const std::string& name,
                                               const std::vector<luabind::object>& args, bool wantResult) {
    RunPendingScriptRegistrations();
    lua_State* L = state_;
    StackGuard guard(L);
    lua_pushcfunction(L, &CallMethodBody);
    PushObject(L, object);
    PushText(L, name);
    for (const luabind::object& arg : args)
        PushObject(L, arg);
    const bool succeeded = ProtectedCall(L, 2 + static_cast<int>(args.size()), wantResult ? 1 : 0);
    return wantResult ? TakeResult(L, succeeded) : luabind::object();
}

luabind::object CScriptManager::CallFunctionWith(const std::string& name, const std::vector<luabind::object>& args) {
    RunPendingScriptRegistrations();
    lua_State* L = state_;
    StackGuard guard(L);
    lua_pushcfunction(L, &CallGlobalBody);
    PushText(L, name);
    for (const luabind::object& arg : args)
        PushObject(L, arg);
    return TakeResult(L, ProtectedCall(L, 1 + static_cast<int>(args.size()), 1));
}

luabind::object CScriptManager::Nil() {
    lua_State* L = state_;
    StackGuard guard(L);
    return TakeResult(L, false);
}

void CScriptManager::ReportError(const std::string& message) {
    lua_State* L = state_;
    StackGuard guard(L);
    PushText(L, message);
    PelorinEngine::ReportLuaError(L);
}

void CScriptManager::ReportLuaError() { PelorinEngine::ReportLuaError(state_); }

int LuaErrorHandler(lua_State* L) {
    // Nothing may unwind through Lua's own frames.
    try {
        ReportLuaError(L);
    } catch (...) {
    }
    return 1;
}

std::string LuaTraceback(lua_State* L) {
    const int value = lua_gettop(L);
    if (value == 0 || (lua_type(L, value) != LUA_TSTRING && lua_type(L, value) != LUA_TNUMBER))
        return {};
    StackGuard guard(L);
    // Raw reads: a guarded globals table must not raise errors here.
    lua_pushglobaltable(L);
    lua_pushliteral(L, "debug");
    lua_rawget(L, -2);
    if (!lua_istable(L, -1))
        return {};
    lua_pushliteral(L, "traceback");
    lua_rawget(L, -2);
    if (lua_isnil(L, -1))
        return {};
    lua_pushvalue(L, value);
    lua_pushinteger(L, 2);
    if (lua_pcall(L, 2, 1, 0) != LUA_OK || lua_isnil(L, -1))
        return {};
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    return text ? std::string(text, length) : std::string();
}

void ReportLuaError(lua_State* L) { ReportLuaErrorPrinted(L, 1); }

void SetConsoleMaker(std::function<bool()> maker) { ConsoleMaker() = std::move(maker); }

void SetConsolePrinter(std::function<void(const std::string&)> printer) { ConsolePrinter() = std::move(printer); }

ConsoleLines TakeEarlyConsoleLines() { return std::exchange(EarlyConsoleLines(), ConsoleLines()); }

std::string LuaQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        switch (c) {
        case '\'': quoted += "\\'"; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                // Three digits, so a digit that follows cannot join the escape.
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(static_cast<unsigned char>(c)));
                quoted += escape;
            } else {
                quoted += c;
            }
        }
    }
    quoted += '\'';
    return quoted;
}

void SetScriptGlobal(const std::string& name, const luabind::object& value) {
    lua_State* L = GetScriptManager().GetState();
    StackGuard guard(L);
    lua_pushglobaltable(L);
    PushText(L, name);
    PushObject(L, value);
    lua_rawset(L, -3);
}

} // namespace PelorinEngine
