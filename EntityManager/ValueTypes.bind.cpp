// The value types every script uses, as the global script module gives them: "Vector" and
// "Rect". Scripts get copies; the vector's operators make new vectors.

#include "platform/pgeRect.h"
#include "platform/pgeVector.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>
#include <luabind/return_reference_to_policy.hpp>

namespace PelorinEngine {
namespace {

float DirectionOf(const pgeVector& vector) { return vector.Angle(nullptr); }

void RegisterValueTypes() {
    using luabind::class_;
    using luabind::constructor;
    using luabind::other;
    using luabind::self;
    luabind::module(GetScriptManager().GetState())[
        class_<pgeRect>("Rect")
            .def(constructor<>())
            .def(constructor<float, float, float, float>())
            .def_readwrite("x1", &pgeRect::x1)
            .def_readwrite("y1", &pgeRect::y1)
            .def_readwrite("x2", &pgeRect::x2)
            .def_readwrite("y2", &pgeRect::y2),
        class_<pgeVector>("Vector")
            .def(constructor<>())
            .def(constructor<float, float>())
            .def_readwrite("x", &pgeVector::x)
            .def_readwrite("y", &pgeVector::y)
            .def("Length", &pgeVector::Length)
            // The vector itself comes back, kept alive by the call's own reference to it.
            .def("Rotate", &pgeVector::Rotate, luabind::return_reference_to(_1))
            .def("Angle", &pgeVector::Angle)
            .def("Angle", &DirectionOf)
            .def(self + other<const pgeVector&>())
            .def(self - other<const pgeVector&>())
            .def(self * float())
            .def(self / float())
            .def(self == other<const pgeVector&>())
            .def(-self)
    ];
}

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterValueTypes);

} // namespace
} // namespace PelorinEngine
