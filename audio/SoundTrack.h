#pragma once
// A sound effect track: plays once or over and over, fading in and out when asked to.

#include "audio/Track.h"

namespace PelorinEngine {

class CSoundTrack : public CTrack {
public:
    using CTrack::CTrack;

    void Update(float dt) override;
    void ApplyVolume() override;

    // Starts or resumes the stream (fading in when fading and fade-on-play are on) and
    // makes the track restart itself at its end while `cyclic` holds.
    void Play(bool cyclic);
    // Fades out when fading and fade-on-stop are on; otherwise stops and rewinds at once.
    void Stop();

    bool IsCyclic() const { return cyclic_; }
    void SetResetOnPlay(bool reset) { resetOnPlay_ = reset; }
    bool IsResetOnPlay() const { return resetOnPlay_; }

private:
    bool cyclic_ = false;
    bool resetOnPlay_ = false;
};

} // namespace PelorinEngine
