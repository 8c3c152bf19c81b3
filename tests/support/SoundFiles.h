#pragma once
// Sound fixtures written at test time with libsndfile, and reading a manual device's output.

#include "host/sound/AudioDevice.h"

#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsound {

constexpr int kWavFloat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
constexpr int kAiffFloat = SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
constexpr int kOggVorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

// sample(frame, channel)
using Signal = std::function<float(int64_t, int)>;

inline bool WriteSound(const std::string& path, int format, int rate, int channels, int64_t frames,
                       const Signal& sample) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[static_cast<size_t>(f * channels + c)] = sample(f, c);
    const bool complete = sf_writef_float(file, data.data(), frames) == frames;
    return sf_close(file) == 0 && complete;
}

// A float WAV holding `value` in every channel, so that mixed values are exact.
inline bool WriteConstant(const std::string& path, float value, int64_t frames, int channels = 1,
                          int rate = 44100) {
    return WriteSound(path, kWavFloat, rate, channels, frames, [value](int64_t, int) { return value; });
}

// A float WAV whose frame f holds Ramp(f): exact in binary, different for every frame.
inline float Ramp(int64_t frame) { return static_cast<float>(frame) / 4096.0f; }
inline bool WriteRamp(const std::string& path, int64_t frames, int rate = 44100) {
    return WriteSound(path, kWavFloat, rate, 1, frames, [](int64_t f, int) { return Ramp(f); });
}

// Cuts a float WAV written by WriteConstant/WriteRamp down to its first `frames` frames of
// data while its header still declares them all (the data chunk is the last one).
inline void CutData(const std::string& path, int64_t declared, int channels, int64_t frames) {
    const auto size = std::filesystem::file_size(path);
    const auto perFrame = static_cast<std::uintmax_t>(sizeof(float) * channels);
    std::filesystem::resize_file(path, size - static_cast<std::uintmax_t>(declared - frames) * perFrame);
}

// The next `frames` frames of a manual device.
inline std::vector<float> Render(host::AudioDevice& device, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * device.Channels(), -9.0f);
    device.Render(out.data(), frames);
    return out;
}

} // namespace testsound
