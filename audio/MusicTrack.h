#pragma once
// A music track: repeats for ever, or plays once and then calls its end callback.

#include "audio/Track.h"

#include <functional>

namespace PelorinEngine {

class CMusicTrack final : public CTrack {
public:
    using EndCallback = std::function<void()>;

    CMusicTrack(AudioManager& manager, std::string name, std::shared_ptr<host::SoundStream> stream, int sampleRate);

    void Update(float dt) override;
    void ApplyVolume() override;

    // Starts or resumes the music, fading in while fading is on. Without a callback it
    // repeats; with one it plays once and the callback runs once near or at the end.
    void Play(EndCallback onEnd = {});
    // Play again with the callback it has (after a Pause: where it stopped).
    void Resume() { Play(endCallback_); }
    // Drops the callback; fades out while fading is on, otherwise stops and rewinds.
    void Stop();

    bool HasEndCallback() const { return static_cast<bool>(endCallback_); }

private:
    // Runs the callback once: while fading, when less than one fade step's worth of
    // seconds is left; otherwise once the music has ended on its own.
    void CheckEndCallback();
    void RunEndCallback();

    EndCallback endCallback_;
};

} // namespace PelorinEngine
