#pragma once
// The time the process spends running scripts, for profiling a frame: each call from the
// engine into Lua is timed, and a call made from inside a script counts as part of the
// outer one. Nothing is allocated; one clock reading on the way in and one on the way out.

#include <cstdint>

namespace PelorinEngine {

class ScriptClock {
public:
    // Nanoseconds spent inside scripts since the process started; only ever grows.
    static std::int64_t TotalNanoseconds();

    // Times the scope it lives in unless an outer scope already does.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::int64_t start_ = 0;
        bool outermost_ = false;
    };
};

} // namespace PelorinEngine
