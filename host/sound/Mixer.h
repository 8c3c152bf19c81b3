#pragma once
// The streams of one device, summed into its output and clamped to [-1, 1].
//
// Lock order: the mixer's lock first, then a stream's. Mixing holds the mixer's lock and
// takes each playing stream's lock in turn. A stream's own operations take only the
// stream's lock; registering and unregistering take only the mixer's lock, and a stream
// never holds its own lock while doing so. So no thread ever waits for the mixer's lock
// while holding a stream's.

#include <memory>
#include <mutex>
#include <vector>

namespace host {

class SoundSource;
class SoundStream;

class Mixer : public std::enable_shared_from_this<Mixer> {
public:
    // `maxFrames` is the most a stream mixes at once; longer requests go in chunks.
    Mixer(int sampleRate, int channels, int maxFrames);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A stream registered here until its destructor runs. Needs a source.
    std::shared_ptr<SoundStream> OpenStream(std::unique_ptr<SoundSource> source);
    void Remove(const SoundStream* stream);

    // Overwrites frames × Channels() interleaved values with the sum of the playing streams.
    void Mix(float* out, int frames);

    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    int MaxFrames() const { return maxFrames_; }

private:
    const int sampleRate_;
    const int channels_;
    const int maxFrames_;
    std::mutex mutex_;
    // Not owned: every stream removes itself in its destructor.
    std::vector<SoundStream*> streams_;
};

} // namespace host
