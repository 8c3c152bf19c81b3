#pragma once
// The frame loop's time keeping: when the next frame is due, its delta, the running time
// and the frame rate measured over half-second windows. Times are the clock's
// milliseconds, read by the loop and handed in, so the arithmetic wraps with the clock.

#include <cstdint>

class FrameTimer {
public:
    // Time 0 and no rate measured; the first frame and the first window start at `now`.
    void Reset(uint32_t now);
    // Below 1: no frame time, frames follow each other as fast as they come.
    void SetFrameRate(int fps);
    uint32_t FrameTime() const { return frameTime_; }

    // Milliseconds since the current frame started, kept for the two checks below.
    uint32_t Measure(uint32_t now);
    // The frame time, stretched by `extraWait`, has passed.
    bool Due(uint32_t extraWait) const { return elapsed_ >= frameTime_ + extraWait; }
    // So far from due that a millisecond's sleep cannot make the frame late.
    bool CanSleep() const { return frameTime_ && elapsed_ + 3 < frameTime_; }

    // Begins a frame at `now` with the last measured time as its delta; true when it
    // closed a measuring window and the rate is new.
    bool StartFrame(uint32_t now);
    uint32_t FrameStart() const { return frameStart_; }

    float Time() const { return time_; }
    float Delta() const { return delta_; }
    float Fps() const { return fps_; }

private:
    float time_ = 0.0f;
    float delta_ = 0.0f;
    uint32_t frameTime_ = 0;
    float fps_ = 0.0f;
    uint32_t frameStart_ = 0;
    uint32_t windowStart_ = 0;
    uint32_t elapsed_ = 0;
    uint32_t frames_ = 0;
};
