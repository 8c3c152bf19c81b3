/*
 * Checks that failures in scripts end as log entries and leave the Lua stack and state usable,
 * whether they come from syntax, run-time errors, C++ exceptions or values that cannot be called
 * or indexed. A failure shows first as an Info line with the raw message, then as an Error report.
 * NewEntries keeps growing within a test, so tests that examine one step take its size beforehand
 * and look at what follows. Equal errors are collapsed by a shared repeat tracker, so a test that
 * needs the same error whole again, or the count written out, calls Flush first.
 */
#include "ScriptTestSupport.h"

#include "script/ScriptErrorRepeats.h"

#include <stdexcept>

using namespace scripttest;
using PelorinEngine::CScriptManager;

namespace {

// luabind turns a std::exception leaving a bound function into a Lua error, so the what() text
// reaches the log like a script's own message.
void ThrowFromCpp() { throw std::runtime_error("thrown in C++"); }

const bool kThrowerQueued = PelorinEngine::QueueScriptRegistration(
    PelorinEngine::ScriptRegistrationOrder::RegisterDesktopUtilityBindings, [] {
        luabind::module(PelorinEngine::GetScriptManager().GetState())[luabind::def("ThrowFromCpp", &ThrowFromCpp)];
    });

using ScriptErrorTest = ScriptTest;

// Syntax and run-time failures both print the raw message twice before one report.
TEST_F(ScriptErrorTest, FailedDoStringPrintsTwiceThenReportsOnce) {
    struct Case {
        const char* code;
        const char* message;
        bool firstStatementRan;
    };
    // A chunk that does not compile runs nothing, so x stays nil. The second chunk compiles and
    // assigns x before it fails, and that assignment is not undone.
    const Case cases[] = {
        {"x = 1 +", "[string \"x = 1 +\"]:1:", false},
        {"x = 5 error('late')", "[string \"x = 5 error('late')\"]:1: late", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears what an earlier case assigned, so that x tells only about this chunk. It comes
        // before the size is taken, leaving the three entries below to the failing chunk alone.
        Scripts().DoString("x = nil");
        const int top = lua_gettop(L);
        const std::size_t before = NewEntries().size();
        Scripts().DoString(c.code);

        const std::vector<std::string> all = NewEntries();
        const std::vector<std::string> entries(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_TRUE(StartsWith(entries[0], std::string("Info: ") + c.message)) << entries[0];
        EXPECT_EQ(entries[1], entries[0]);
        EXPECT_TRUE(StartsWith(entries[2], std::string("Error: Lua error: ") + c.message)) << entries[2];
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(!IsNil("x"), c.firstStatementRan);
    }
}

// Unlike a failing DoString, a failing CallFunction prints the raw message once, so the report is
// the second entry and not the third.
TEST_F(ScriptErrorTest, CallingMissingFunctionIsReportedAndReturns) {
    const int top = lua_gettop(L);
    Scripts().CallFunction("NoSuchFunction");

    const std::vector<std::string> entries = NewEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(StartsWith(entries[0], "Info: ")) << entries[0];
    EXPECT_TRUE(Contains(entries[0], "attempt to call a nil value")) << entries[0];
    EXPECT_TRUE(StartsWith(entries[1], "Error: Lua error: ")) << entries[1];
    EXPECT_TRUE(Contains(entries[1], "attempt to call a nil value")) << entries[1];
    EXPECT_TRUE(Contains(entries[1], "stack traceback:")) << entries[1];
    EXPECT_EQ(lua_gettop(L), top);
}

// The traceback begins with the message, so the report is the traceback alone.
TEST_F(ScriptErrorTest, ErrorInCalledFunctionReportsMessageWithTraceback) {
    struct Case {
        const char* name;
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"Boom", "function Boom() error('bad thing') end", "bad thing"},
        {"CallsCpp", "function CallsCpp() ThrowFromCpp() end", "thrown in C++"},
        {"CallsBoomWithTexts", "function CallsBoomWithTexts(a, b) error(a .. '+' .. b) end", "one+two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scripts().DoString(c.script);
        const std::size_t before = NewEntries().size();
        const int top = lua_gettop(L);
        // The third function concatenates its arguments, so "one+two" in the message shows that
        // both texts arrived in order. Called without them it would fail on a nil value instead.
        if (std::string(c.name) == "CallsBoomWithTexts")
            Scripts().CallFunction(c.name, "one", "two");
        else
            Scripts().CallFunction(c.name);
        EXPECT_EQ(lua_gettop(L), top);

        const std::vector<std::string> all = NewEntries();
        const std::vector<std::string> entries(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_TRUE(StartsWith(entries[0], "Info: ")) << entries[0];
        EXPECT_TRUE(Contains(entries[0], c.message)) << entries[0];
        const std::string& report = entries[1];
        // substr(6) cuts off "Info: ", leaving the raw message. The report has to repeat exactly
        // that text and go on with the traceback.
        EXPECT_TRUE(StartsWith(report, "Error: Lua error: " + entries[0].substr(6) + "\nstack traceback:"))
            << report;
        // The separate "stack:" section belongs to reports without a traceback, as for the table
        // value in the next test.
        EXPECT_FALSE(Contains(report, "\nstack:\n")) << report;
    }
    // The state is still usable afterwards.
    Scripts().DoString("after = 7");
    EXPECT_EQ(luabind::object_cast<int>(Global("after")), 7);
}

// An error value that is no text cannot become a traceback; the report still names it.
TEST_F(ScriptErrorTest, NonTextErrorValueIsReportedByType) {
    Scripts().DoString("function ThrowsTable() error({}) end");
    Scripts().CallFunction("ThrowsTable");
    const std::vector<std::string> entries = NewEntries();
    ASSERT_EQ(entries.size(), 2u);
    // Nothing follows the "stack:" heading, and the type name stands in for the message that a
    // table cannot give.
    EXPECT_EQ(entries[1], "Error: Lua error: (error object is a table value)\nstack:\n");
}

// A stored script function called later from C++ goes through luabind's protected call.
TEST_F(ScriptErrorTest, ErrorInStoredCallbackIsReportedTheSameWay) {
    Scripts().DoString("function MakeCallback() return function() error('late failure') end end");
    // The callback is an anonymous function held only by this luabind::object, which keeps it from
    // being collected. MakeCallback itself succeeds and adds nothing to the log.
    luabind::object callback = luabind::call_function<luabind::object>(L, "MakeCallback");
    const int top = lua_gettop(L);
    // luabind reports the failure to C++ by throwing, but the log entries are written already by
    // then, while the failed call's stack still exists for the traceback.
    EXPECT_THROW(luabind::call_function<void>(callback), luabind::error);
    // The throw can leave the error value on the stack, so the saved height is restored by hand.
    // CallFunction and CallMethod need no such step from their callers.
    lua_settop(L, top);

    const std::vector<std::string> entries = NewEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(Contains(entries[0], "late failure")) << entries[0];
    EXPECT_TRUE(StartsWith(entries[1], "Error: Lua error: " + entries[0].substr(6) + "\nstack traceback:"))
        << entries[1];
}

TEST_F(ScriptErrorTest, CallMethodFailuresAreReportedNotRaised) {
    Scripts().DoString("plain = {} number = 5");
    struct Case {
        const char* name;
        luabind::object object;
        const char* method;
        const char* message;
    };
    // A default-constructed luabind::object has no interpreter behind it, whereas the nil object
    // is a real Lua value. Both have to end as the same indexing error. A table can be indexed, so
    // the last case fails only at the call, and its message names the method.
    const Case cases[] = {
        {"no object at all", luabind::object(), "Run", "attempt to index"},
        {"nil object", Global("nothing_here"), "Run", "attempt to index"},
        {"number object", Global("number"), "Run", "attempt to index"},
        {"table without the method", Global("plain"), "Missing", "'Missing'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's error whole, although the nil cases fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        const std::size_t before = NewEntries().size();
        const int top = lua_gettop(L);
        Scripts().CallMethod(c.object, c.method);
        EXPECT_EQ(lua_gettop(L), top);
        const std::vector<std::string> all = NewEntries();
        ASSERT_EQ(all.size(), before + 2);
        EXPECT_TRUE(Contains(all[before], c.message)) << all[before];
        EXPECT_TRUE(StartsWith(all[before + 1], "Error: Lua error: ")) << all[before + 1];
    }
}

// A "strict" globals table raises on unknown names; the lookup happens inside the protected
// call, so it is a reported error.
TEST_F(ScriptErrorTest, GuardedGlobalsRaiseReportedErrors) {
    // Level 2 blames the code that touched the name, not the guard function. Raised outside a
    // protected call, such an error would reach Lua's panic function and end the process. From
    // here on a chunk in this test cannot create a global either.
    Scripts().DoString(
        "setmetatable(_G, {"
        "  __index = function(_, k) error('undeclared global ' .. tostring(k), 2) end,"
        "  __newindex = function(_, k) error('assignment to undeclared ' .. tostring(k), 2) end })");
    Scripts().CallFunction("Undeclared");
    // The same error again is written whole only after the repeats are forgotten.
    PelorinEngine::GetScriptErrorRepeats().Flush();
    Scripts().CallFunction("Undeclared", "a", "b");

    const std::vector<std::string> entries = NewEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(Contains(entries[1], "undeclared global Undeclared")) << entries[1];
    EXPECT_TRUE(Contains(entries[3], "undeclared global Undeclared")) << entries[3];

    // The engine's own globals are set whatever the table's guard says.
    PelorinEngine::SetScriptGlobal("EngineGlobal", luabind::object(L, 3));
    // The key exists by now, so this read does not trigger __index. The table and the value are
    // the two slots popped below.
    lua_pushglobaltable(L);
    lua_getfield(L, -1, "EngineGlobal");
    EXPECT_EQ(lua_tointeger(L, -1), 3);
    lua_pop(L, 2);
    EXPECT_EQ(NewEntries().size(), 4u);
}

TEST_F(ScriptErrorTest, DoStringLeavesStackAsItWas) {
    const int top = lua_gettop(L);
    // The failures fall on i = 0, 250, 500 and 750. The other 996 chunks each return three values,
    // which would pile up if DoString left results on the stack.
    for (int i = 0; i < 1000; ++i) {
        if (i % 250 == 0)
            Scripts().DoString("error('every so often')");
        else
            Scripts().DoString("return 1, 'two', {}");
    }
    EXPECT_EQ(lua_gettop(L), top);
    // The first failure whole (twice printed, once reported), the three repeats counted.
    PelorinEngine::GetScriptErrorRepeats().Flush();
    const std::vector<std::string> entries = NewEntries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(StartsWith(entries[2], "Error: Lua error: ")) << entries[2];
    EXPECT_EQ(entries[3], "Error: Script error repeated 3 more times: [string \"error('every so often')\"]:1: every so often");
}

} // namespace
