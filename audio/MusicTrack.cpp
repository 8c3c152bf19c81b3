/*
 * Plays music with fades and an optional end callback. Play and Stop set the fade direction, and
 * Update, called each frame, checks for the end, moves the fade and sends the volume to the
 * stream. The callback also decides repetition: a stream started from rest repeats only without
 * one.
 */
#include "audio/MusicTrack.h"

#include "audio/AudioManager.h"
#include "host/sound/SoundStream.h"

namespace PelorinEngine {

CMusicTrack::CMusicTrack(AudioManager& manager, std::string name, std::shared_ptr<host::SoundStream> stream,
                         int sampleRate)
    : CTrack(manager, std::move(name), std::move(stream), sampleRate) {
    // Music fades by default, while the base track starts with fading off.
    fading_ = true;
    fadeLevel_ = kMaxFadeLevel;
}

void CMusicTrack::Play(EndCallback onEnd) {
    endCallback_ = std::move(onEnd);
    // A paused track keeps its fade direction, so a resume carries on a fade that was under way.
    if (!paused_) {
        fadingIn_ = true;
        fadingOut_ = false;
    }
    if (fading_) {
        // A stream that is still playing, for instance in mid fade-out, is not restarted; it rises
        // again from its present level.
        if (!stream_->IsPlaying()) {
            if (!paused_) {
                SetFadeLevel(kMinFadeLevel);
                ApplyVolume();
                stream_->SetRepeat(!endCallback_);
            }
            stream_->Play();
        }
    } else {
        SetFadeLevel(kMaxFadeLevel);
        ApplyVolume();
        stream_->SetRepeat(!endCallback_);
        stream_->Play();
    }
    paused_ = false;
}

void CMusicTrack::Stop() {
    endCallback_ = nullptr;
    if (fading_) {
        fadingIn_ = false;
        fadingOut_ = true;
    } else {
        stream_->Stop();
        stream_->Reset();
    }
}

void CMusicTrack::Update(float dt) {
    // With a callback the check must run even when the stream has stopped, since that is how a
    // natural end is noticed.
    if (endCallback_)
        CheckEndCallback();
    else if (!stream_->IsPlaying() || paused_)
        return;
    if (fading_ && StepFades(dt))
        return;
    ApplyVolume();
}

void CMusicTrack::ApplyVolume() { ApplyVolumeWith(manager_.GetMusicVolume()); }

void CMusicTrack::CheckEndCallback() {
    if (fading_ && stream_->IsPlaying()) {
        // At the manager's rate of 0.2 and a track factor of 1, the callback runs once less than
        // 0.2 seconds remain.
        const float remaining = duration_ - GetPosition();
        if (manager_.GetFadeRate() * fadingRate_ > remaining)
            RunEndCallback();
    } else if (!stream_->IsPlaying() && !paused_) {
        stream_->Reset();
        RunEndCallback();
    }
}

void CMusicTrack::RunEndCallback() {
    // Moved out first, so it runs once even when it plays this track again.
    EndCallback callback = std::move(endCallback_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    endCallback_ = nullptr;
    callback();
}

} // namespace PelorinEngine
