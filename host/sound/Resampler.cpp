#include "host/sound/Resampler.h"

#include "host/sound/SoundSource.h"

#include <algorithm>
#include <cmath>

namespace host {

Resampler::Resampler(SoundSource& source, int deviceRate, int deviceChannels, int maxFrames)
    : source_(source),
      deviceChannels_(deviceChannels),
      sourceChannels_(source.Format().channels),
      length_(source.Format().frames),
      step_(static_cast<double>(source.Format().sampleRate) / deviceRate) {
    capacity_ = static_cast<int64_t>(std::ceil(maxFrames * step_)) + 2;
    capacity_ = std::clamp<int64_t>(capacity_, 256, int64_t{1} << 16);
    block_.resize(static_cast<size_t>(capacity_ * sourceChannels_));
}

int64_t Resampler::ReadBlock() {
    const int64_t want = std::min(capacity_, length_ - decoderPosition_);
    const int64_t got = want > 0 ? source_.Read(block_.data(), want) : 0;
    blockFirst_ = decoderPosition_;
    blockCount_ = got;
    blockNext_ = 0;
    decoderPosition_ += got;
    return got;
}

bool Resampler::Fetch(Frame& frame, int64_t& index, bool repeat) {
    if (blockNext_ == blockCount_ && ReadBlock() == 0) {
        // The declared end, or where decoding stopped. When the start yields nothing
        // either, the stream ends rather than trying again on every frame.
        if (!repeat || !source_.Seek(0))
            return false;
        decoderPosition_ = 0;
        if (ReadBlock() == 0)
            return false;
    }
    const float* samples = block_.data() + blockNext_ * sourceChannels_;
    frame.left = samples[0];
    frame.right = sourceChannels_ > 1 ? samples[1] : samples[0];
    index = blockFirst_ + blockNext_++;
    return true;
}

void Resampler::Add(float* out, float left, float right, float gain) const {
    if (deviceChannels_ == 1) {
        out[0] += (left + right) * 0.5f * gain;
        return;
    }
    out[0] += left * gain;
    out[1] += right * gain;
    const float rest = sourceChannels_ == 1 ? left * gain : 0.0f;
    for (int c = 2; c < deviceChannels_; ++c)
        out[c] += rest;
}

int64_t Resampler::Position() const {
    if (step_ == 1.0)
        return blockCount_ == 0 ? start_ : blockFirst_ + blockNext_;
    return primed_ ? currentIndex_ : start_;
}

bool Resampler::MixSameRate(float* out, int frames, float gain, bool repeat) {
    // Whether a frame is there to play, reading on (or from the start when repeating).
    // Asked once more after the last frame, so that an end is seen as soon as it is reached.
    const auto refill = [&] {
        if (blockNext_ < blockCount_ || ReadBlock() > 0)
            return true;
        if (!repeat || !source_.Seek(0))
            return false;
        decoderPosition_ = 0;
        return ReadBlock() > 0;
    };
    int done = 0;
    while (done < frames) {
        if (!refill())
            return false;
        const int64_t count = std::min<int64_t>(frames - done, blockCount_ - blockNext_);
        const float* in = block_.data() + blockNext_ * sourceChannels_;
        float* to = out + static_cast<size_t>(done) * deviceChannels_;
        if (sourceChannels_ == deviceChannels_ && sourceChannels_ <= 2) {
            for (int64_t i = 0; i < count * sourceChannels_; ++i)
                to[i] += in[i] * gain;
        } else if (sourceChannels_ == 1 && deviceChannels_ == 2) {
            for (int64_t i = 0; i < count; ++i) {
                to[2 * i] += in[i] * gain;
                to[2 * i + 1] += in[i] * gain;
            }
        } else {
            for (int64_t i = 0; i < count; ++i) {
                const float* frame = in + i * sourceChannels_;
                Add(to + i * deviceChannels_, frame[0], sourceChannels_ > 1 ? frame[1] : frame[0], gain);
            }
        }
        blockNext_ += count;
        done += static_cast<int>(count);
    }
    return refill();
}

bool Resampler::Mix(float* out, int frames, float gain, bool repeat) {
    if (step_ == 1.0)
        return MixSameRate(out, frames, gain, repeat);
    for (int i = 0; i < frames; ++i) {
        if (!primed_) {
            if (!Fetch(current_, currentIndex_, repeat))
                return false;
            hasNext_ = Fetch(next_, nextIndex_, repeat);
            primed_ = true;
        }
        const Frame& to = hasNext_ ? next_ : current_;
        const float t = static_cast<float>(fraction_);
        Add(out + static_cast<size_t>(i) * deviceChannels_, current_.left + (to.left - current_.left) * t,
            current_.right + (to.right - current_.right) * t, gain);
        fraction_ += step_;
        while (fraction_ >= 1.0) {
            fraction_ -= 1.0;
            // The repeat flag may have changed since the next frame was read ahead: a held
            // last frame may loop after all, and a loop read ahead is not entered.
            if (!hasNext_)
                hasNext_ = Fetch(next_, nextIndex_, repeat);
            if (!hasNext_ || (!repeat && nextIndex_ <= currentIndex_)) {
                primed_ = false;
                return false;
            }
            current_ = next_;
            currentIndex_ = nextIndex_;
            hasNext_ = Fetch(next_, nextIndex_, repeat);
        }
    }
    return true;
}

void Resampler::MoveTo(int64_t frame) {
    start_ = frame;
    primed_ = false;
    hasNext_ = false;
    fraction_ = 0;
    blockCount_ = blockNext_ = 0;
    // A frame the decoder cannot reach plays as the end.
    decoderPosition_ = source_.Seek(frame) ? frame : length_;
}

} // namespace host
