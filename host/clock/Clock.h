#pragma once
// Time for the engine: the millisecond clock and sleep the frame loop runs on (replaceable in
// tests), and the local wall-clock time the log stamps entries with.

#include <cstdint>

namespace host {

// Millisecond clock and sleep behind one interface, so the frame loop can run on a
// scripted clock in tests.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps like a 32-bit multimedia timer.
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// The process-wide steady clock.
Clock& SystemClock();

// Local wall-clock time with milliseconds, as the log stamps entries.
struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};
LocalTime LocalTimeNow();

} // namespace host
