#pragma once
// A spoken line: a sound track in the voice category.

#include "audio/SoundTrack.h"

namespace PelorinEngine {

class CVoiceTrack final : public CSoundTrack {
public:
    using CSoundTrack::CSoundTrack;

    void ApplyVolume() override;
};

} // namespace PelorinEngine
