#pragma once
// The members the script classes "SoundEntity" and "VoiceEntity" share, in their order,
// bound on either kind through functions of that kind (each class names only "CEntity"
// as its base, so a base-class member could not find its object).

#include "EntityManager/Entity/Audio/SoundEntity.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"

#include <luabind/luabind.hpp>

#include <memory>
#include <string>

namespace PelorinEngine {

// The factory every entity kind follows: construct, queue with the entity manager (which
// owns it from then on), OnRegistered, and a handle for the script.
template <class Kind>
EntityRef<Kind> CreateAudioEntity(const std::string& name) {
    EntityManager& manager = EntityManager::Require();
    auto entity = std::make_unique<Kind>(name);
    Kind* raw = entity.get();
    manager.AddPending(std::move(entity));
    raw->OnRegistered();
    return MakeEntityRef(raw);
}

template <class Kind>
luabind::class_<Kind, luabind::bases<CEntity>> SoundEntityClass(const char* name) {
    return luabind::class_<Kind, luabind::bases<CEntity>>(name)
        .def("PlaySound", +[](Kind& e, bool cyclic) { e.PlaySound(cyclic); })
        .def("StopSound", +[](Kind& e) { e.StopSound(); })
        .def("PauseSound", +[](Kind& e) { e.PauseSound(); })
        .def("SetVolume", +[](Kind& e, float volume) { e.SetVolume(volume); })
        .def("SetCyclic", +[](Kind& e, bool cyclic) { e.SetCyclic(cyclic); })
        .def("SetFadeOnPlay", +[](Kind& e, bool fade) { e.SetFadeOnPlay(fade); })
        .def("SetFadeOnStop", +[](Kind& e, bool fade) { e.SetFadeOnStop(fade); })
        .def("SetFadingRate", +[](Kind& e, float rate) { e.SetFadingRate(rate); })
        .def("SetFading", +[](Kind& e, bool fading) { e.SetFading(fading); })
        .def("IsFading", +[](const Kind& e) { return e.IsFading(); })
        .def("IsFadeOnPlay", +[](const Kind& e) { return e.IsFadeOnPlay(); })
        .def("IsFadeOnStop", +[](const Kind& e) { return e.IsFadeOnStop(); })
        .def("SetStreamResetOnPlay", +[](Kind& e, bool reset) { e.SetStreamResetOnPlay(reset); })
        .def("GetFadingRate", +[](const Kind& e) { return e.GetFadingRate(); })
        .def("GetDuration", +[](const Kind& e) { return e.GetDuration(); })
        .def("GetPosition", +[](const Kind& e) { return e.GetPosition(); })
        .def("SetPosition", +[](Kind& e, float seconds) { e.SetPosition(seconds); })
        .def("IsPlaying", +[](const Kind& e) { return e.IsPlaying(); })
        .def("ReleaseTrack", +[](Kind& e) { e.ReleaseTrack(); });
}

} // namespace PelorinEngine
