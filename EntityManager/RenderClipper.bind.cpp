// Set, reset and assign dispatch through the virtual operations, so kinds that override them
// see script calls too.

#include "EntityManager/RenderClipper.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {

namespace {

pgeRect GetClippingRect(const CRenderClipper& clipper) { return clipper.GetClippingRect(); }

} // namespace

void RegisterRenderClipperBindings() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<CRenderClipper>("CRenderClipper")
            .def("SetClippingRect", &CRenderClipper::SetClippingRect)
            .def("GetClippingRect", &GetClippingRect)
            .def("ResetClippingRect", &CRenderClipper::ResetClippingRect)
            .def("AssignClippingRect", &CRenderClipper::AssignClippingRect)
    ];
}

namespace {

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterRenderClipperBindings, &RegisterRenderClipperBindings);

} // namespace

} // namespace PelorinEngine
