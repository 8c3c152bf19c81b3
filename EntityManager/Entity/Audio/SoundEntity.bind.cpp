// "SoundEntity" and its factory "CreateSoundEntity".

#include "EntityManager/Entity/Audio/SoundEntityMembers.h"
#include "script/ScriptManager.h"

namespace PelorinEngine {

void RegisterSoundEntityBindings() {
    // The shared template binds the common members for this kind; the class and its factory are
    // registered together in one module call.
    luabind::module(GetScriptManager().GetState())[
        SoundEntityClass<CSoundEntity>("SoundEntity"),
        luabind::def("CreateSoundEntity", &CreateAudioEntity<CSoundEntity>)
    ];
}

namespace {

// Queued at static initialisation, run later in the given order.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterSoundEntityBindings, &RegisterSoundEntityBindings);

} // namespace

} // namespace PelorinEngine
