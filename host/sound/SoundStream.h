#pragma once
// One output stream of an audio device: a sound source played at its own position, with
// its own volume and repeat flag. Every operation may be called from the main thread while
// the device's thread mixes the stream.
//
// Play starts or resumes at the current position; Stop pauses and keeps the position;
// Reset moves to the start without changing whether the stream plays. A stream that is not
// repeating stops at its natural end and moves back to the start; a repeating one loops
// without a gap. A stream whose source stops decoding before its declared end ends there.
// Lengths and positions are frames of the source, at the source's own rate.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace host {

class SoundSource;
class Mixer;
class Resampler;

class SoundStream {
public:
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    void Play();
    void Stop();
    void Reset();
    bool IsPlaying() const;

    void SetRepeat(bool repeat);
    bool GetRepeat() const;
    // Linear gain, 0 to 1; takes no lock.
    void SetVolume(float volume);
    float GetVolume() const;

    int64_t GetLength() const;
    int64_t GetPosition() const;
    // Positions beyond the length are clamped to it.
    void SetPosition(int64_t frame);
    bool IsSeekable() const;

    int SampleRate() const;
    int Channels() const;

    // How often Play has started the stream from a stop (a resume counts, a Play while
    // playing does not); lets tests and diagnostics see restarts.
    uint64_t StartCount() const;

private:
    friend class Mixer;
    SoundStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<SoundSource> source);

    // Called by the mixer, under its lock, with at most the mixer's largest chunk.
    void MixInto(float* out, int frames);
    void SetPlaying(bool playing);

    std::shared_ptr<Mixer> mixer_;
    std::unique_ptr<SoundSource> source_;
    // Guards the decoder: the resampler and the source it reads (seek, read).
    std::mutex mutex_;
    std::unique_ptr<Resampler> resampler_;  // reads source_, so it goes first
    // Read and set without the lock, many times a frame.
    // Bit 0: playing. The bits above count every Play and Stop, so that the mixer can tell
    // whether the state changed while it mixed the end.
    static constexpr uint64_t kPlayingBit = 1;
    static constexpr uint64_t NextState(uint64_t state, bool playing) {
        return (((state >> 1) + 1) << 1) | (playing ? kPlayingBit : 0);
    }
    std::atomic<uint64_t> state_{0};
    std::atomic<bool> repeat_{false};
    std::atomic<float> volume_{1.0f};
    std::atomic<int64_t> position_{0};
    std::atomic<uint64_t> starts_{0};
};

} // namespace host
