/*
 * Plays one named music track found at construction and held through a weak pointer. Each
 * operation locks that pointer first, so a track the audio manager has dropped turns controls into
 * no-ops and queries into defaults. The lock also keeps the track alive for the length of the
 * call.
 */
#include "EntityManager/Entity/Audio/MusicEntity.h"

#include "audio/AudioManager.h"
#include "host/sound/SoundStream.h"

namespace PelorinEngine {

CMusicEntity::CMusicEntity(const std::string& musicName) : musicName_(musicName) {
    SetVisible(false);
    if (AudioManager* audio = GetAudioManager(); audio && !musicName.empty())
        track_ = audio->FindMusic(musicName);
}

CMusicEntity::~CMusicEntity() {
    // At once, whatever the fading: the callback must not outlive the scene.
    if (const auto track = Track()) {
        // Stop would fade out while fading is on, so it is cleared first.
        track->SetFading(false);
        track->Stop();
    }
}

void CMusicEntity::PlayMusic(bool fading, std::function<void()> onEnd) {
    if (const auto track = Track()) {
        // Set before Play so that the start already follows the requested fading.
        track->SetFading(fading);
        track->Play(std::move(onEnd));
    }
}

void CMusicEntity::StopMusic(bool fading) {
    if (const auto track = Track()) {
        track->SetFading(fading);
        track->Stop();
    }
}

void CMusicEntity::PauseMusic() {
    if (const auto track = Track())
        track->Pause();
}

void CMusicEntity::SetVolume(float volume) {
    if (const auto track = Track())
        track->SetVolume(volume);
}

void CMusicEntity::SetFadingRate(float rate) {
    if (const auto track = Track())
        track->SetFadeSpeed(rate);
}

float CMusicEntity::GetFadingRate() const {
    const auto track = Track();
    // 1.0 stands in when there is no track.
    return track ? track->GetFadeSpeed() : 1.0f;
}

bool CMusicEntity::IsFading() const {
    const auto track = Track();
    return track && track->IsFading();
}

bool CMusicEntity::IsPlaying() const {
    const auto track = Track();
    return track && track->GetStream().IsPlaying();
}

} // namespace PelorinEngine
