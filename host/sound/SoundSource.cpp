/*
 * Wraps a libsndfile handle that Open acquires and the destructor closes; Read and Seek move the
 * same file position, so each read continues where the last call left off.
 */
#include "host/sound/SoundSource.h"

#include <sndfile.h>

namespace host {

std::unique_ptr<SoundSource> SoundSource::Open(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return nullptr;
    if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return nullptr;
    }
    SoundFormat format;
    format.channels = info.channels;
    format.sampleRate = info.samplerate;
    format.frames = info.frames;
    return std::unique_ptr<SoundSource>(new SoundSource(file, format));
}

SoundSource::~SoundSource() { sf_close(file_); }

int64_t SoundSource::Read(float* out, int64_t frames) {
    if (frames <= 0)
        return 0;
    sf_count_t got = sf_readf_float(file_, out, frames);
    return got > 0 ? got : 0;
}

bool SoundSource::Seek(int64_t frame) {
    // The length itself is allowed: it is the position after the last frame, from which Read finds
    // nothing more.
    if (frame < 0 || frame > format_.frames)
        return false;
    return sf_seek(file_, frame, SEEK_SET) == frame;
}

} // namespace host
