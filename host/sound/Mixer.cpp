/*
 * Sums the registered streams into one output buffer, with mutex_ guarding the list in OpenStream,
 * Remove and Mix alike, so a stream's destructor, which calls Remove first, waits until a running
 * mix has finished with that stream.
 */
#include "host/sound/Mixer.h"

#include "host/sound/SoundSource.h"
#include "host/sound/SoundStream.h"

#include <algorithm>

namespace host {

Mixer::Mixer(int sampleRate, int channels, int maxFrames)
    : sampleRate_(sampleRate), channels_(channels), maxFrames_(maxFrames) {}

std::shared_ptr<SoundStream> Mixer::OpenStream(std::unique_ptr<SoundSource> source) {
    if (!source)
        return nullptr;
    std::shared_ptr<SoundStream> stream(new SoundStream(shared_from_this(), std::move(source)));
    std::lock_guard<std::mutex> lock(mutex_);
    streams_.push_back(stream.get());
    return stream;
}

void Mixer::Remove(const SoundStream* stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0)
        return;
    const size_t values = static_cast<size_t>(frames) * channels_;
    std::fill(out, out + values, 0.0f);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With maxFrames_ 512 and 1200 frames asked for, the chunks are 512, 512 and 176 frames,
        // so no stream mixes more than its read-ahead was sized for.
        for (int done = 0; done < frames; done += maxFrames_) {
            float* chunk = out + static_cast<size_t>(done) * channels_;
            const int count = std::min(maxFrames_, frames - done);
            for (SoundStream* stream : streams_)
                stream->MixInto(chunk, count);
        }
    }
    for (size_t i = 0; i < values; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace host
