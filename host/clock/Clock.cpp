/*
 * Reads elapsed time from the steady clock, which setting the system time does not move, and
 * calendar time from the real-time clock.
 */
#include "host/clock/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace host {
namespace {

class SteadyClock final : public Clock {
public:
    uint32_t NowMs() override {
        using namespace std::chrono;
        // The cast keeps the low 32 bits, so the value returns to 0 after 4294967295, about 49.7
        // days.
        return static_cast<uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

} // namespace

Clock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

LocalTime LocalTimeNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm parts{};
    localtime_r(&ts.tv_sec, &parts);
    LocalTime t;
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
    return t;
}

} // namespace host
