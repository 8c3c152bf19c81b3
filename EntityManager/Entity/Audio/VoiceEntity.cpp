/*
 * Sets up a sound entity on a voice track, reusing the base class for control and looping.
 */
#include "EntityManager/Entity/Audio/VoiceEntity.h"

#include "audio/AudioManager.h"

#include <algorithm>

namespace PelorinEngine {

CVoiceEntity::CVoiceEntity(const std::string& voiceName) : CSoundEntity(voiceName, NoTrack{}) {
    AudioManager* audio = GetAudioManager();
    if (!audio || voiceName.empty())
        return;
    const auto track = audio->FindVoice(voiceName);
    track_ = track;
    // volume_ still has its initial 1.0 here, so the track starts at 1.0.
    if (track)
        track->SetVolume(std::clamp(volume_, 0.0f, 1.0f));
}

// Ignoring the returned track leaves its volume alone.
void CVoiceEntity::Update(float) { UpdateCommon(); }

float CVoiceEntity::CategoryVolume() const {
    const AudioManager* audio = GetAudioManager();
    return audio ? audio->GetVoiceVolume() : 1.0f;
}

} // namespace PelorinEngine
