/*
 * Plays a sprite through its frames by elapsed time. Update gathers the time and calls Step for
 * the frame times that have passed, Step decides by the mode what happens at either end of the
 * sequence, and SetFrame turns the frame number into texture coordinates. speed_ holds the time
 * per frame, not the rate.
 */
#include "platform/pgeAnimation.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Converts both ways between rate and frame time: 25 fps is 0.04 seconds. Zero becomes infinity,
// which makes Update hold the frame, and GetSpeed turns that infinity back into 0.
float Reciprocal(float v) { return v == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / v; }

} // namespace

pgeAnimation::pgeAnimation(pgeTexture texture, int frames, float fps, float x, float y, float w, float h)
    : pgeSprite(texture, x, y, w, h),
      origWidth_(pge_->Texture_GetWidth(texture, true)),
      speed_(Reciprocal(fps)),
      frames_(frames < 1 ? 1 : frames) {
    SetFrame(0);
}

void pgeAnimation::Play() {
    playing_ = true;
    // −1 marks a clock that has not started: the next Update sets it to 0 and ignores its dt, so
    // time from before Play does not count.
    sinceLastFrame_ = -1.0f;
    SetMode(mode_);
}

void pgeAnimation::SetMode(int mode) {
    mode_ = mode;
    if (mode_ & REVERSE) {
        delta_ = -1;
        SetFrame(frames_ - 1);
    } else {
        delta_ = 1;
        SetFrame(0);
    }
}

void pgeAnimation::SetSpeed(float fps) { speed_ = Reciprocal(fps); }

float pgeAnimation::GetSpeed() const { return Reciprocal(speed_); }

void pgeAnimation::SetTexture(pgeTexture texture) {
    pgeSprite::SetTexture(texture);
    origWidth_ = pge_->Texture_GetWidth(texture, true);
}

void pgeAnimation::SetTextureRect(float x, float y, float w, float h) {
    pgeSprite::SetTextureRect(x, y, w, h);
    SetFrame(currentFrame_);
}

void pgeAnimation::SetFrame(int n) {
    const int frames = frames_ < 1 ? 1 : frames_;
    n %= frames;
    // The remainder keeps the sign of n: with 5 frames, −1 stays −1 here and becomes 4.
    if (n < 0)
        n += frames;
    currentFrame_ = n;

    float offsetX = 0.0f, frameY = ty_;
    // NaN or sub-texel widths give no grid: one frame at the rectangle's origin.
    if (width_ >= 1.0f) {
        if (width_ <= static_cast<float>(origWidth_)) {
            // With an image 256 wide and frames 64 wide there are 4 columns. Frame 3 has offset
            // 192, which still fits the first row; frame 5 has 320, so it moves down (5 − 4) / 4 +
            // 1 = 1 row, at offset 64.
            const int columns = origWidth_ / static_cast<int>(width_);
            offsetX = width_ * static_cast<float>(n);
            if (offsetX > static_cast<float>(origWidth_) - width_) {
                frameY = ty_ + static_cast<float>((n - columns) / columns + 1) * height_;
                offsetX = width_ * static_cast<float>((n - columns) % columns);
            }
        } else {
            frameY = ty_ + static_cast<float>(n) * height_;
        }
    }
    SetTexCoords(tx_ + offsetX, frameY, width_, height_);
}

void pgeAnimation::Step() {
    // Looping modes without ping-pong match no branch here or below: they step past the end and
    // the modulo in SetFrame wraps them around.
    if (currentFrame_ + delta_ == frames_) {
        if (mode_ == FORWARD || mode_ == (REVERSE | PINGPONG))
            playing_ = false;
        else if (mode_ == PINGPONG || mode_ == (PINGPONG | LOOP) || mode_ == (REVERSE | PINGPONG | LOOP))
            delta_ = -delta_;
    }
    if (currentFrame_ + delta_ < 0) {
        if (mode_ == REVERSE || mode_ == PINGPONG)
            playing_ = false;
        else if (mode_ == (REVERSE | PINGPONG) || mode_ == (PINGPONG | LOOP) || mode_ == (REVERSE | PINGPONG | LOOP))
            delta_ = -delta_;
    }
    if (playing_)
        SetFrame(currentFrame_ + delta_);
}

void pgeAnimation::Update(float dt) {
    if (!playing_)
        return;
    if (sinceLastFrame_ == -1.0f)
        sinceLastFrame_ = 0.0f;
    else if (std::isfinite(dt))  // a non-finite step would spoil the clock for good
        sinceLastFrame_ += dt;
    // A zero, negative or non-finite frame time would loop forever or never advance.
    if (!(speed_ > 0.0f) || !std::isfinite(speed_))
        return;

    // Past this many frames the subtraction may stop making progress; whole cycles of
    // the frame sequence are skipped instead (after any stop the state no longer changes).
    constexpr double kDirectSteps = 1 << 16;
    const double steps = std::floor(static_cast<double>(sinceLastFrame_) / speed_);
    if (steps > kDirectSteps) {
        const double lead = 2.0 * frames_ + 2.0;  // enough to stop or to enter the cycle
        const bool pingPongLoop = mode_ == (PINGPONG | LOOP) || mode_ == (REVERSE | PINGPONG | LOOP);
        // A ping-pong loop over 5 frames shows 0 1 2 3 4 3 2 1 before it repeats, so its period is
        // 2 × (5 − 1) = 8 steps.
        const double period = !pingPongLoop ? frames_ : frames_ > 1 ? 2.0 * (frames_ - 1) : 2.0;
        // Looping forward over 5 frames, lead is 12 and 100000 steps shrink to 12 + 3 = 15; both
        // counts end on the same frame.
        const double reduced = steps <= lead + period ? steps : lead + std::fmod(steps - lead, period);
        const auto run = static_cast<uint64_t>(reduced);
        for (uint64_t i = 0; i < run && playing_; ++i)
            Step();
        sinceLastFrame_ = std::fmod(sinceLastFrame_, speed_);
        return;
    }
    while (sinceLastFrame_ >= speed_) {
        sinceLastFrame_ -= speed_;
        Step();
    }
}
