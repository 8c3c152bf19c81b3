/*
 * Adds up steady-clock time for outermost scopes, with a depth counter telling them from nested
 * ones.
 */
#include "script/ScriptClock.h"

#include <chrono>

namespace PelorinEngine {
namespace {

// Scripts run on the main thread only.
int g_depth = 0;
std::int64_t g_total = 0;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::int64_t ScriptClock::TotalNanoseconds() { return g_total; }

ScriptClock::Scope::Scope() : outermost_(g_depth++ == 0) {
    if (outermost_)
        start_ = Now();
}

ScriptClock::Scope::~Scope() {
    --g_depth;
    // Time is added only on leaving, so a total read inside a script lacks the current call.
    if (outermost_)
        g_total += Now() - start_;
}

} // namespace PelorinEngine
