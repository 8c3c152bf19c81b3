// "CVideoEntity" and its factory "CreateVideoEntity". Video entities belong to the entity
// manager and scripts hold checked handles.

#include "EntityManager/Entity/Video/VideoEntity.h"
#include "EntityManager/EntityRef.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

// Wraps CreateVideoEntity so that scripts receive an EntityRef instead of the raw pointer. An
// entity manager must exist by then, because CreateVideoEntity throws std::logic_error without
// one.
EntityRef<CVideoEntity> Create(const std::string& videoFile, const std::string& soundFile,
                               const std::string& voiceFile, bool alphaSideBySide) {
    return MakeEntityRef(CreateVideoEntity(videoFile, soundFile, voiceFile, alphaSideBySide));
}

} // namespace

// CEntity has to be registered with luabind before this runs, since bases<CEntity> refers to it;
// the order value passed to QueueScriptRegistration below gives this function its place.
void RegisterVideoEntityBindings() {
    using luabind::class_;
    // The script name "IsPaused" reaches IsVideoPaused, so a video that was never played answers
    // true whatever the scene pause says. The other method names match their C++ methods.
    luabind::module(GetScriptManager().GetState())[
        class_<CVideoEntity, luabind::bases<CEntity>>("CVideoEntity")
            .def("PlayVideo", &CVideoEntity::PlayVideo)
            .def("PauseVideo", &CVideoEntity::PauseVideo)
            .def("StopVideo", &CVideoEntity::StopVideo)
            .def("Update", &CVideoEntity::Update)
            .def("RestartVideo", &CVideoEntity::RestartVideo)
            .def("UpdateToNextFrame", &CVideoEntity::UpdateToNextFrame)
            .def("SetOnFirstFrame", &CVideoEntity::SetOnFirstFrame)
            .def("SetOnLastFrame", &CVideoEntity::SetOnLastFrame)
            .def("IsDone", &CVideoEntity::IsDone)
            .def("SetSoftEdges", &CVideoEntity::SetSoftEdges)
            .def("SetSoftSizeXY", &CVideoEntity::SetSoftSizeXY)
            .def("SetBlendMode", &CVideoEntity::SetBlendMode)
            .def("SetMask", &CVideoEntity::SetMask)
            .def("Seek", &CVideoEntity::Seek)
            .def("GetDuration", &CVideoEntity::GetDuration)
            .def("GetTimePosition", &CVideoEntity::GetTimePosition)
            .def("IsPlaying", &CVideoEntity::IsPlaying)
            .def("IsPaused", &CVideoEntity::IsVideoPaused)
            .def("SetLoop", &CVideoEntity::SetLoop)
            .def("SetHideOnStop", &CVideoEntity::SetHideOnStop)
            .def("SetPlaybackSpeed", &CVideoEntity::SetPlaybackSpeed)
            .def("SetNumPrecachedFrames", &CVideoEntity::SetNumPrecachedFrames)
            .def("SetNumWorkerThreads", &CVideoEntity::SetNumWorkerThreads)
            .def("DestroyVideo", &CVideoEntity::DestroyVideo),
        luabind::def("CreateVideoEntity", &Create)
    ];
}

namespace {

// The constant exists for the side effect of its initialiser, which hands the function over during
// static initialisation. The script state is touched only inside the function, not here.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterVideoEntityBindings, &RegisterVideoEntityBindings);

} // namespace

} // namespace PelorinEngine
