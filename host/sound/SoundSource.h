#pragma once
// A decoder for one sound file (WAV, AIFF, Ogg Vorbis and whatever else libsndfile reads,
// recognised by content), read incrementally so that minutes of music never sit in memory.

#include <cstdint>
#include <memory>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace host {

struct SoundFormat {
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;  // the length the file declares
};

class SoundSource {
public:
    // Null when the file cannot be opened, is no sound file, or declares no frames.
    static std::unique_ptr<SoundSource> Open(const std::string& path);
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    const SoundFormat& Format() const { return format_; }
    // Reads up to `frames` frames of interleaved float samples into `out` (frames ×
    // channels values); fewer, or 0, at the end of the file or where it stops decoding.
    int64_t Read(float* out, int64_t frames);
    // Moves to a frame within the declared length; false when the file cannot seek there.
    bool Seek(int64_t frame);

private:
    SoundSource(SNDFILE* file, const SoundFormat& format) : file_(file), format_(format) {}

    SNDFILE* file_;
    SoundFormat format_;
};

} // namespace host
