// "VoiceEntity" and its factory "CreateVoiceEntity".

#include "EntityManager/Entity/Audio/SoundEntityMembers.h"
#include "EntityManager/Entity/Audio/VoiceEntity.h"
#include "script/ScriptManager.h"

namespace PelorinEngine {

void RegisterVoiceEntityBindings() {
    // Binds the same member list as the sound entity, but on the voice class, so each call reaches
    // the voice's own overrides.
    luabind::module(GetScriptManager().GetState())[
        SoundEntityClass<CVoiceEntity>("VoiceEntity"),
        luabind::def("CreateVoiceEntity", &CreateAudioEntity<CVoiceEntity>)
    ];
}

namespace {

// Queued during static initialisation and run later.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterVoiceEntityBindings, &RegisterVoiceEntityBindings);

} // namespace

} // namespace PelorinEngine
