#include "audio/SoundTrack.h"

#include "audio/AudioManager.h"
#include "host/sound/SoundStream.h"

namespace PelorinEngine {

void CSoundTrack::Play(bool cyclic) {
    if (!paused_) {
        fadingIn_ = fading_ && fadeOnPlay_;
        fadingOut_ = false;
    }
    if (resetOnPlay_)
        stream_->Reset();
    if (fading_ && fadeOnPlay_) {
        // A paused track resumes at its level; a playing one goes on as it is.
        if (!stream_->IsPlaying()) {
            if (!paused_) {
                SetFadeLevel(kMinFadeLevel);
                ApplyVolume();
            }
            stream_->Play();
        }
    } else {
        SetFadeLevel(kMaxFadeLevel);
        ApplyVolume();
        stream_->Play();
    }
    paused_ = false;
    cyclic_ = cyclic;
}

void CSoundTrack::Stop() {
    if (fading_ && fadeOnStop_) {
        fadingIn_ = false;
        fadingOut_ = true;
    } else {
        stream_->Stop();
        stream_->Reset();
        cyclic_ = false;
    }
}

void CSoundTrack::Update(float dt) {
    if (paused_)
        return;
    // A cyclic track that has reached its end starts again at the level it has reached:
    // restarting the fade-in on every round would keep a short sound from ever being heard.
    // While it fades out it is not restarted, so a fading stop ends it.
    if (cyclic_ && !fadingOut_ && !stream_->IsPlaying())
        stream_->Play();
    if (fading_ && StepFades(dt)) {
        cyclic_ = false;
        return;
    }
    ApplyVolume();
}

void CSoundTrack::ApplyVolume() { ApplyVolumeWith(manager_.GetSoundVolume()); }

} // namespace PelorinEngine
