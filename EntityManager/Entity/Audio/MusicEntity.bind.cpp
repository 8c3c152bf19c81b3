// "MusicEntity" and its factory "CreateMusicEntity". The end callbacks call back into the
// script that asked for them, by name.

#include "EntityManager/Entity/Audio/MusicEntity.h"
#include "EntityManager/Entity/Audio/SoundEntityMembers.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {
namespace {

// A member pointer carries no default arguments, so this wrapper is needed to offer the form
// without a callback, which repeats the music.
void PlayLooping(CMusicEntity& entity, bool fading) { entity.PlayMusic(fading); }

void PlayThenCallFunction(CMusicEntity& entity, bool fading, const std::string& function) {
    // The name is copied into the lambda, since the callback runs long after this call's arguments
    // are gone.
    entity.PlayMusic(fading, [function] { GetScriptManager().CallFunction(function); });
}

void PlayThenCallMethod(CMusicEntity& entity, bool fading, const std::string& method, const luabind::object& object) {
    // The copied luabind object keeps the Lua object from being collected until the track lets go
    // of the callback.
    entity.PlayMusic(fading, [method, object] { GetScriptManager().CallMethod(object, method); });
}

} // namespace

void RegisterMusicEntityBindings() {
    using luabind::class_;
    // Overloads of "PlayMusic" are told apart by one, two or three arguments after the entity.
    luabind::module(GetScriptManager().GetState())[
        class_<CMusicEntity, luabind::bases<CEntity>>("MusicEntity")
            .def("PlayMusic", &PlayLooping)
            .def("PlayMusic", &PlayThenCallFunction)
            .def("PlayMusic", &PlayThenCallMethod)
            .def("StopMusic", &CMusicEntity::StopMusic)
            .def("PauseMusic", &CMusicEntity::PauseMusic)
            .def("SetVolume", &CMusicEntity::SetVolume)
            .def("SetFadingRate", &CMusicEntity::SetFadingRate)
            .def("GetFadingRate", &CMusicEntity::GetFadingRate)
            .def("IsFading", &CMusicEntity::IsFading)
            .def("IsPlaying", &CMusicEntity::IsPlaying),
        luabind::def("CreateMusicEntity", &CreateAudioEntity<CMusicEntity>)
    ];
}

namespace {

// The initialiser has the side effect of queueing the registration, so the constant itself is
// never read.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterMusicEntityBindings, &RegisterMusicEntityBindings);

} // namespace

} // namespace PelorinEngine
