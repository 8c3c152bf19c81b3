#pragma once
// Plays a source forward at the device's rate and channel count: reads it ahead in blocks
// and interpolates linearly between neighbouring source frames. The fractional position
// carries over between calls, so consecutive buffers join without a click. Not
// thread-safe: the owning stream's lock guards it.

#include <cstdint>
#include <vector>

namespace host {

class SoundSource;

class Resampler {
public:
    // `maxFrames` is the largest output request; the read-ahead holds what one such
    // request consumes, so that a request costs about one read.
    Resampler(SoundSource& source, int deviceRate, int deviceChannels, int maxFrames);

    // Adds `frames` output frames × `gain` to `out`; false when the source ended on the way
    // (and `repeat` could not start it again), leaving the rest of `out` as it was.
    bool Mix(float* out, int frames, float gain, bool repeat);
    // The next Mix starts at this source frame.
    void MoveTo(int64_t frame);
    // The source frame sounding now.
    int64_t Position() const;

private:
    struct Frame {
        float left = 0, right = 0;
    };

    // Sources at the device's rate need no interpolation: their frames are added as read.
    bool MixSameRate(float* out, int frames, float gain, bool repeat);
    bool Fetch(Frame& frame, int64_t& index, bool repeat);
    int64_t ReadBlock();
    void Add(float* out, float left, float right, float gain) const;

    SoundSource& source_;
    const int deviceChannels_;
    const int sourceChannels_;
    const int64_t length_;
    const double step_;  // source frames per output frame
    int64_t capacity_;   // frames of read-ahead
    std::vector<float> block_;
    int64_t blockFirst_ = 0;  // the source frame at block_[0]
    int64_t blockCount_ = 0, blockNext_ = 0;
    int64_t decoderPosition_ = 0;
    int64_t start_ = 0;  // where playing resumes while nothing is loaded
    bool primed_ = false;
    Frame current_, next_;
    int64_t currentIndex_ = 0, nextIndex_ = 0;
    bool hasNext_ = false;
    double fraction_ = 0;  // how far from current_ towards next_
};

} // namespace host
