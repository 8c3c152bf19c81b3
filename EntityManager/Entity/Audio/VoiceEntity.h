#pragma once
// A scene's spoken line: a sound entity on a voice track, whose volume follows only its
// own "SetVolume", not each frame's category volume.

#include "EntityManager/Entity/Audio/SoundEntity.h"

namespace PelorinEngine {

class CVoiceEntity final : public CSoundEntity {
public:
    // Takes the voice track of that name and sets its volume to the entity's.
    explicit CVoiceEntity(const std::string& voiceName);

    void Update(float dt) override;

protected:
    float CategoryVolume() const override;
};

} // namespace PelorinEngine
