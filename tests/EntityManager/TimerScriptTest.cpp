/*
 * Checks what Lua can do with a C++ timer: clear it, even from a function the timer is running,
 * and nothing more. Each timer is a local object published as a global, so the tests set that
 * global to nil before the timer goes out of scope.
 */
#include "EntityManager/Timer.h"
#include "script/ScriptTestSupport.h"

#include <algorithm>

using namespace scripttest;
using PelorinEngine::ScriptRegistrationOrder;
using PelorinEngine::ScriptRegistrationQueue;
using PelorinEngine::Timer;

namespace {

using TimerScriptTest = ScriptTest;

TEST_F(TimerScriptTest, TimerIsRegisteredInTheFirstSlot) {
    const auto& ran = ScriptRegistrationQueue::GetInstance().Ran();
    ASSERT_FALSE(ran.empty());
    // The timer bindings must have run first, and the count below rules out a second registration.
    EXPECT_EQ(ran.front(), ScriptRegistrationOrder::RegisterTimerBindings);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), ScriptRegistrationOrder::RegisterTimerBindings), 1);
}

TEST_F(TimerScriptTest, ScriptClearsATimerItWasGiven) {
    Timer timer;
    int calls = 0;
    // With no delay this action would run in the very next update, so zero calls afterwards proves
    // that Clear() removed it.
    timer.AddAction(0.0f, false, 0.0f, -1.0f, [&] { ++calls; });
    timer.AddAction(0.5f, false, 0.0f, -1.0f, [&] { ++calls; });
    PelorinEngine::SetScriptGlobal("timer", &timer);
    Scripts().DoString("timer:Clear()");
    EXPECT_EQ(timer.GetActionCount(), 0u);
    timer.Update(0.125f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(NewEntries().empty());
    Scripts().DoString("timer = nil");
}

// A scheduled script function clears its own timer: the rest of the pass still ticks once.
TEST_F(TimerScriptTest, ScriptFunctionClearsTheTimerThatRunsIt) {
    Timer timer;
    PelorinEngine::SetScriptGlobal("timer", &timer);
    Scripts().DoString("ticks = 0 function OnTick() ticks = ticks + 1 timer:Clear() end");
    for (int i = 0; i < 2; ++i)
        timer.AddAction(0.0f, false, 0.0f, -1.0f, [] { PelorinEngine::GetScriptManager().CallFunction("OnTick"); });
    // Its delay outlasts the first pass, so it does not add to the count of 2 there.
    timer.AddAction(0.25f, false, 0.0f, -1.0f, [] { PelorinEngine::GetScriptManager().CallFunction("OnTick"); });
    timer.Update(0.125f);
    EXPECT_EQ(luabind::object_cast<int>(Global("ticks")), 2);
    EXPECT_EQ(timer.GetActionCount(), 0u);
    // Long enough for the 0.25 delay to run out, had the action survived Clear().
    for (int i = 0; i < 4; ++i)
        timer.Update(0.125f);
    EXPECT_EQ(luabind::object_cast<int>(Global("ticks")), 2);
    EXPECT_TRUE(NewEntries().empty());
    Scripts().DoString("timer = nil OnTick = nil");
}

// "Clear" is all scripts get: no constructor, no other member.
TEST_F(TimerScriptTest, ScriptsCannotCreateOrTickTimers) {
    Timer timer;
    PelorinEngine::SetScriptGlobal("timer", &timer);
    for (const char* code : {"made = Timer()", "timer:Update(1)", "timer:AddAction(0, false, 0, -1, print)"}) {
        SCOPED_TRACE(code);
        const std::size_t before = NewEntries().size();
        Scripts().DoString(code);
        const std::vector<std::string> entries = NewEntries();
        ASSERT_GT(entries.size(), before);
        EXPECT_TRUE(StartsWith(entries.back(), "Error: Lua error: ")) << entries.back();
    }
    // The failing constructor call raised its error before the assignment, so the global was never
    // set.
    EXPECT_TRUE(IsNil("made"));
    EXPECT_EQ(timer.GetActionCount(), 0u);
    Scripts().DoString("timer = nil");
}

} // namespace
