// Scripts reach entities only through EntityRef handles, so every call checks that the
// entity still exists.

#include "EntityManager/AutoRegisterEntity.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "platform/pgeVector.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {
namespace {

// Wraps the raw parent pointer in a handle, so that a script which keeps the result is still
// checked after the parent is deleted.
EntityRef<CEntity> GetParentRef(const CEntity& entity) { return MakeEntityRef(entity.GetParent()); }

// Gives local coordinates, not screen ones: a child at (5, 0) under a parent at (100, 0) answers
// (5, 0), while GetScrX answers 105 if the parent is unscaled and unrotated.
pgeVector GetPos(const CEntity& entity) { return pgeVector(entity.GetX(), entity.GetY()); }

// Bound on "CEntity" but matches only auto-register entities; others get a script error.
pgeVector GetPosition(const CAutoRegisterEntity& entity) { return pgeVector(entity.GetX(), entity.GetY()); }

EntityRef<CAutoRegisterEntity> CreateAutoRegisterEntity() {
    // Raises the error for a missing manager before anything is allocated; the constructor calls
    // Require again for itself.
    EntityManager::Require();
    // The constructor has already given the object to the manager, so the plain new needs no owner
    // here; a smart pointer around it would delete it a second time. The script gets only a
    // handle, and dropping that does not delete the entity.
    return MakeEntityRef(new CAutoRegisterEntity());
}

} // namespace

// Needs a live script state when it runs. No constructor is bound, so scripts create entities
// through the factory function at the end. CEntity has to come before CAutoRegisterEntity, which
// names it as its base and inherits all its methods. Hide, Show, Stop and Go are virtual, so a
// call from a script reaches the override of the actual entity.
void RegisterEntityBindings() {
    using luabind::class_;
    using luabind::def;
    luabind::module(GetScriptManager().GetState())[
        class_<CEntity>("CEntity")
            .def("SetX", &CEntity::SetX)
            .def("SetY", &CEntity::SetY)
            .def("SetXY", &CEntity::SetXY)
            .def("SetScrXY", &CEntity::SetScrXY)
            .def("SetScrX", &CEntity::SetScrX)
            .def("SetScrY", &CEntity::SetScrY)
            .def("GetX", &CEntity::GetX)
            .def("GetY", &CEntity::GetY)
            .def("GetScrX", &CEntity::GetScrX)
            .def("GetScrY", &CEntity::GetScrY)
            .def("GetPos", &GetPos)
            .def("GetPosition", &GetPosition)
            .def("SetScale", &CEntity::SetScale)
            .def("SetScaleX", &CEntity::SetScaleX)
            .def("SetScaleY", &CEntity::SetScaleY)
            .def("SetScrScaleX", &CEntity::SetScrScaleX)
            .def("SetScrScaleY", &CEntity::SetScrScaleY)
            .def("GetScale", &CEntity::GetScale)
            .def("GetScaleX", &CEntity::GetScaleX)
            .def("GetScaleY", &CEntity::GetScaleY)
            .def("GetScrScaleX", &CEntity::GetScrScaleX)
            .def("GetScrScaleY", &CEntity::GetScrScaleY)
            .def("SetAngle", &CEntity::SetAngle)
            .def("SetScrAngle", &CEntity::SetScrAngle)
            .def("GetAngle", &CEntity::GetAngle)
            .def("GetScrAngle", &CEntity::GetScrAngle)
            .def("SetOpacity", &CEntity::SetOpacity)
            .def("GetOpacity", &CEntity::GetOpacity)
            .def("GetScrOpacity", &CEntity::GetScrOpacity)
            .def("SetZ", &CEntity::SetZ)
            .def("SetScrZ", &CEntity::SetScrZ)
            .def("GetZ", &CEntity::GetZ)
            .def("GetScrZ", &CEntity::GetScrZ)
            .def("SetLayer", &CEntity::SetLayer)
            .def("GetLayer", &CEntity::GetLayer)
            .def("SetVisible", &CEntity::SetVisible)
            .def("SetActive", &CEntity::SetActive)
            .def("IsVisible", &CEntity::IsVisible)
            .def("IsHidden", &CEntity::IsHidden)
            .def("IsPaused", &CEntity::IsPaused)
            .def("IsActive", &CEntity::IsActive)
            .def("HasChilds", &CEntity::HasChilds)
            .def("Show", &CEntity::Show)
            .def("Hide", &CEntity::Hide)
            .def("Go", &CEntity::Go)
            .def("Stop", &CEntity::Stop)
            .def("AttachTo", &CEntity::AttachTo)
            .def("Detach", &CEntity::Detach)
            .def("Destroy", &CEntity::Destroy)
            .def("DestroyChildren", &CEntity::DestroyChildren)
            .def("DestroyEffectors", &CEntity::DestroyEffectors)
            .def("GetParent", &GetParentRef)
            .def("SetName", &CEntity::SetName)
            .def("GetName", &CEntity::GetName),
        class_<CAutoRegisterEntity, luabind::bases<CEntity>>("CAutoRegisterEntity"),
        def("CreateAutoRegisterEntity", &CreateAutoRegisterEntity)
    ];
}

namespace {

// The constant exists for its initializer, which queues the function during static initialization;
// the order value sets its place among the other registrations.
const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterEntityBindings, &RegisterEntityBindings);

} // namespace

} // namespace PelorinEngine
