/*
 * Measures how long the current frame has run, then turns that into the next frame's delta and
 * counts frames into a rate. Measure must run before StartFrame, which takes its delta from the
 * stored elapsed time, not from its own argument.
 */
#include "platform/FrameTimer.h"

namespace {

constexpr uint32_t kFpsWindowMs = 500;

} // namespace

void FrameTimer::Reset(uint32_t now) {
    time_ = 0.0f;
    fps_ = 0.0f;
    frameStart_ = windowStart_ = now;
    frames_ = 0;
    elapsed_ = 0;
}

void FrameTimer::SetFrameRate(int fps) { frameTime_ = fps >= 1 ? static_cast<uint32_t>(1000 / fps) : 0; }

uint32_t FrameTimer::Measure(uint32_t now) {
    elapsed_ = now - frameStart_;
    return elapsed_;
}

bool FrameTimer::StartFrame(uint32_t now) {
    float delta = static_cast<float>(elapsed_) / 1000.0f;
    // A stall (a breakpoint, a dragged window) does not become one huge step.
    if (delta > 0.2f)
        delta = frameTime_ ? static_cast<float>(frameTime_) / 1000.0f : 0.01f;
    delta_ = delta;
    ++frames_;
    time_ += delta;
    frameStart_ = now;
    if (frameStart_ - windowStart_ < kFpsWindowMs)
        return false;
    // At least 500 ms have passed here, so the divisor is never zero; 30 frames in 500 ms give 60.
    fps_ = static_cast<float>(frames_) * 1000.0f / static_cast<float>(frameStart_ - windowStart_);
    frames_ = 0;
    windowStart_ = frameStart_;
    return true;
}
