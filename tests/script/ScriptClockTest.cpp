// The script clock counts the time spent in scripts once, however deep the engine and the
// scripts call each other, and counts nothing outside them.
#include "ScriptTestSupport.h"

#include "script/ScriptClock.h"

#include <chrono>
#include <cstdint>

using namespace scripttest;

namespace {

using PelorinEngine::ScriptClock;
using ScriptClockTest = ScriptTest;

std::int64_t Nanoseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

// A script function that calls back into the engine, which runs another script: the time
// is counted once, so the clock never runs ahead of the wall clock around the call.
int RunNested(lua_State*) {
    PelorinEngine::GetScriptManager().DoString("Spin(0.02)");
    return 0;
}

TEST_F(ScriptClockTest, NestedCallsCountOnceAndTheEngineNotAtAll) {
    Scripts().DoString("function Spin(s) local t = os.clock() while os.clock() - t < s do end end "
                       "function SpinShort() Spin(0.01) end");
    lua_register(L, "RunNested", &RunNested);

    const std::int64_t before = ScriptClock::TotalNanoseconds();
    const auto start = std::chrono::steady_clock::now();
    Scripts().DoString("Spin(0.02) RunNested()");
    const std::int64_t wall = Nanoseconds(std::chrono::steady_clock::now() - start);
    const std::int64_t counted = ScriptClock::TotalNanoseconds() - before;
    EXPECT_GE(counted, 40'000'000) << "both spins ran inside scripts";
    EXPECT_LE(counted, wall);

    // Time spent in the engine between script calls is not the scripts'.
    const std::int64_t idle = ScriptClock::TotalNanoseconds();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < until) {
    }
    EXPECT_EQ(ScriptClock::TotalNanoseconds(), idle);
    Scripts().CallFunction("SpinShort");
    EXPECT_GE(ScriptClock::TotalNanoseconds() - idle, 10'000'000);
    Scripts().DoString("Spin, SpinShort, RunNested = nil");
    EXPECT_TRUE(NewEntries().empty());
}

} // namespace
