/*
 * Controls one named sound track through a weak pointer that every use locks anew. Two flags
 * decide whether updates act: stopped_ follows the script's calls and paused_ the scene pause, and
 * either one halts them. While both are clear, Update restarts a cyclic sound that has ended and
 * sends the track the category volume times the entity's own, so a changed category volume is
 * heard on the next update.
 */
#include "EntityManager/Entity/Audio/SoundEntity.h"

#include "audio/AudioManager.h"
#include "audio/FiniteSetting.h"
#include "host/sound/SoundStream.h"

#include <algorithm>
#include <cstdint>

namespace PelorinEngine {

CSoundEntity::CSoundEntity(const std::string& soundName, NoTrack) : soundName_(soundName) {
    SetVisible(false);
}

CSoundEntity::CSoundEntity(const std::string& soundName) : CSoundEntity(soundName, NoTrack{}) {
    if (AudioManager* audio = GetAudioManager(); audio && !soundName.empty())
        track_ = audio->FindSound(soundName);
}

CSoundEntity::~CSoundEntity() {
    // Only a track the audio manager still holds; a removed one is gone with its stream.
    if (const auto track = Track())
        track->Stop();
}

std::shared_ptr<CSoundTrack> CSoundEntity::Track() const { return track_.lock(); }

float CSoundEntity::CategoryVolume() const {
    const AudioManager* audio = GetAudioManager();
    return audio ? audio->GetSoundVolume() : 1.0f;
}

std::shared_ptr<CSoundTrack> CSoundEntity::UpdateCommon() {
    auto track = Track();
    if (!track || paused_ || stopped_)
        return nullptr;
    // Looping works by polling, so the restart comes on the first update after the stream ends.
    if (cyclic_ && !track->GetStream().IsPlaying())
        track->Play(false);
    return track;
}

void CSoundEntity::Update(float) {
    if (const auto track = UpdateCommon())
        track->SetVolume(CategoryVolume() * volume_);
}

void CSoundEntity::Stop() {
    const auto track = Track();
    // Only a stream that was playing sets paused_, so Go will not start a sound that was silent
    // before the pause.
    if (track && track->GetStream().IsPlaying()) {
        track->GetStream().Stop();
        paused_ = true;
    }
}

void CSoundEntity::Go() {
    const auto track = Track();
    // A sound the script stopped during the scene pause stays silent.
    if (track && paused_ && !stopped_) {
        track->Play(false);
        paused_ = false;
    }
}

void CSoundEntity::SetVolume(float volume) {
    if (!AcceptFiniteSetting(volume, "Entity volume for track \"" + soundName_ + "\"", volume_) || volume == volume_)
        return;
    // A request of 2 is kept as 0.999 and 0 as 0.001; with a category volume of 0.5, the first
    // reaches the track as 0.4995.
    volume_ = std::clamp(volume, 0.001f, 0.999f);
    if (const auto track = Track())
        track->SetVolume(volume_ * CategoryVolume());
}

void CSoundEntity::PlaySound(bool cyclic) {
    if (const auto track = Track())
        track->Play(false);
    // Cleared even without a live track; until then UpdateCommon returns early.
    stopped_ = false;
    cyclic_ = cyclic;
}

void CSoundEntity::StopSound() {
    if (const auto track = Track())
        track->Stop();
    stopped_ = true;
}

void CSoundEntity::PauseSound() {
    if (const auto track = Track(); track && !track->IsPaused())
        track->Pause();
    // Counts as stopped too, or the next update would find a cyclic sound not playing and start it
    // again.
    stopped_ = true;
}

void CSoundEntity::SetFadeOnPlay(bool fade) {
    if (const auto track = Track())
        track->SetFadeOnPlay(fade);
}

void CSoundEntity::SetFadeOnStop(bool fade) {
    if (const auto track = Track())
        track->SetFadeOnStop(fade);
}

void CSoundEntity::SetFadingRate(float rate) {
    if (const auto track = Track())
        track->SetFadeSpeed(rate);
}

void CSoundEntity::SetFading(bool fading) {
    if (const auto track = Track())
        track->SetFading(fading);
}

void CSoundEntity::SetStreamResetOnPlay(bool reset) {
    if (const auto track = Track())
        track->SetResetOnPlay(reset);
}

bool CSoundEntity::IsFading() const {
    const auto track = Track();
    return track && track->IsFading();
}

bool CSoundEntity::IsFadeOnPlay() const {
    const auto track = Track();
    // Without a track the answer is true, unlike IsFading, which gives false.
    return !track || track->IsFadeOnPlay();
}

bool CSoundEntity::IsFadeOnStop() const {
    const auto track = Track();
    return !track || track->IsFadeOnStop();
}

float CSoundEntity::GetFadingRate() const {
    const auto track = Track();
    return track ? track->GetFadeSpeed() : 1.0f;
}

float CSoundEntity::GetDuration() const {
    const auto track = Track();
    return track ? track->GetDuration() : 0.0f;
}

float CSoundEntity::GetPosition() const {
    const auto track = Track();
    return track ? track->GetPosition() : 0.0f;
}

void CSoundEntity::SetPosition(float seconds) {
    const auto track = Track();
    // A stream that cannot seek keeps its position.
    if (!track || !track->GetStream().IsSeekable())
        return;
    // Frames of the file's own rate, truncated toward zero.
    track->GetStream().SetPosition(FramesAt(seconds, track->GetSampleRate()));
}

bool CSoundEntity::IsPlaying() const {
    const auto track = Track();
    return track && track->GetStream().IsPlaying();
}

} // namespace PelorinEngine
