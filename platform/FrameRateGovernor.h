#pragma once
// The frame loop's optional smoothing: an extra wait after slow frames so the frame rate
// steadies.

#include <cstdint>

// Adds an extra wait after frames whose callbacks run long, smoothing the frame rate.
// It follows the callbacks' duration with a gain that reacts fast to slow frames and
// slowly to recovering ones.
class FrameRateGovernor {
public:
    // m = milliseconds the last frame's callbacks took, f = the frame time; returns the
    // extra wait in milliseconds.
    uint32_t Update(uint32_t m, uint32_t f);
    float Smoothed() const { return s_; }
    void Reset() { s_ = 0.0f; }

private:
    float s_ = 0.0f;
};
