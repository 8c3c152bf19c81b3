/*
 * Applies the voice category's volume; playing and fading come from the sound track.
 */
#include "audio/VoiceTrack.h"

#include "audio/AudioManager.h"

namespace PelorinEngine {

void CVoiceTrack::ApplyVolume() { ApplyVolumeWith(manager_.GetVoiceVolume()); }

} // namespace PelorinEngine
