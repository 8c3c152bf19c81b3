#pragma once
// One decoded picture of a clip: Width() × Height() pixels of 4 bytes, blue, green, red and
// an unused byte (always 255), rows Stride() bytes apart. Frames are pooled by their clip and
// reused, so a frame handed out is valid only until the caller pops it.

#include <cstdint>
#include <vector>

namespace host {

class TheoraVideoFrame {
public:
    TheoraVideoFrame(int width, int height, int stride);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Bytes from one row to the next: Width() × 4, or the next power of two of the width × 4
    // for a clip created with power-of-two strides.
    int Stride() const { return stride_; }
    const uint8_t* Buffer() const { return pixels_.data(); }
    // The frame's index in the clip, from 0, and the time it is shown at.
    int64_t FrameNumber() const { return number_; }
    float Timestamp() const { return timestamp_; }

private:
    friend class TheoraDecoder;  // the only writer
    uint8_t* Pixels() { return pixels_.data(); }
    void SetTime(int64_t number, float timestamp) {
        number_ = number;
        timestamp_ = timestamp;
    }

    int width_;
    int height_;
    int stride_;
    std::vector<uint8_t> pixels_;
    int64_t number_ = 0;
    float timestamp_ = 0.0f;
};

} // namespace host
