#pragma once
// One track of the audio manager: an output stream with its own volume, a fade level and
// the flags that decide when it fades in and out.

#include <cstdint>
#include <memory>
#include <string>

namespace host {
class SoundStream;
}

namespace PelorinEngine {

class AudioManager;

// Seconds as a frame count at `sampleRate`, truncated toward zero; NaN and negative times
// are 0, and times past any file's end stay representable.
int64_t FramesAt(float seconds, int sampleRate);

class CTrack {
public:
    static constexpr float kMinFadeLevel = 0.001f;
    static constexpr float kMaxFadeLevel = 0.999f;

    CTrack(AudioManager& manager, std::string name, std::shared_ptr<host::SoundStream> stream, int sampleRate);
    virtual ~CTrack();
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    virtual void Update(float dt) = 0;
    // Pushes volume × fade level × the category's volume to the stream, in whole hundredths
    // rounded down.
    virtual void ApplyVolume() = 0;

    const std::string& GetName() const { return name_; }
    // Kept within [0, 1]; a value that is not a finite number is refused with a warning.
    void SetVolume(float volume);
    float GetVolume() const { return volume_; }
    // Kept within [kMinFadeLevel, kMaxFadeLevel].
    void SetFadeLevel(float level);
    float GetFadeLevel() const { return fadeLevel_; }
    // The track's own factor on the manager's fade rate; at least 0.01. Refused with a
    // warning when not a finite number.
    void SetFadeSpeed(float speed);
    float GetFadeSpeed() const { return fadingRate_; }

    void SetFading(bool fading) { fading_ = fading; }
    bool IsFading() const { return fading_; }
    void SetFadeOnPlay(bool fade) { fadeOnPlay_ = fade; }
    bool IsFadeOnPlay() const { return fadeOnPlay_; }
    void SetFadeOnStop(bool fade) { fadeOnStop_ = fade; }
    bool IsFadeOnStop() const { return fadeOnStop_; }
    bool IsFadingIn() const { return fadingIn_; }
    bool IsFadingOut() const { return fadingOut_; }
    bool IsPaused() const { return paused_; }

    // Stops the stream where it is; the next Play resumes there without a new fade-in.
    void Pause();

    host::SoundStream& GetStream() const { return *stream_; }
    int GetSampleRate() const { return sampleRate_; }
    // Seconds, from the stream's frames and the file's own rate.
    float GetDuration() const { return duration_; }
    float GetPosition() const;

    // Tracks alive in the process; logged when the audio manager is destroyed.
    static int GetLiveCount();

protected:
    // One frame of the fades. True when a fade-out has just finished: the stream is then
    // stopped, rewound and at the lowest level.
    bool StepFades(float dt);
    // Sets the stream's volume for the given category volume.
    void ApplyVolumeWith(float categoryVolume);

    AudioManager& manager_;
    std::string name_;
    float fadeLevel_ = kMaxFadeLevel;
    float volume_ = 1.0f;
    bool fading_ = false;
    float fadingRate_ = 1.0f;
    std::shared_ptr<host::SoundStream> stream_;
    bool fadingIn_ = false;
    bool fadingOut_ = false;
    bool fadeOnPlay_ = true;
    bool fadeOnStop_ = true;
    bool paused_ = false;
    int32_t sampleRate_;
    float duration_;
};

} // namespace PelorinEngine
