// "Slider" and "CreateSlider". The entity manager owns every slider: scripts hold a checked,
// non-owning handle. The numbers animation stays the slider's: its handle expires with the
// slider (or the next "SetNumbersTexture"), and "DeleteAnimation" refuses it.

#include "EntityManager/Entity/Animation/AnimationRef.h"
#include "EntityManager/Entity/GUI/Slider.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {

void RegisterSliderBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CSlider, luabind::bases<CGUIControl>, EntityRef<CSlider>>("Slider")
            .def("GetValue", &CSlider::GetValue)
            .def("SetValue", &CSlider::SetValue)
            .def("GetKnobSize", &CSlider::GetKnobSize)
            .def("SetKnobSize", &CSlider::SetKnobSize)
            .def("IsContinuous", &CSlider::IsContinuous)
            .def("SetContinuous", &CSlider::SetContinuous)
            .def("IsDragging", &CSlider::IsDragging)
            .def("SetBackgroundTexture", &CSlider::SetBackgroundTexture)
            .def("SetFillTexture", &CSlider::SetFillTexture)
            .def("SetKnobTexture", &CSlider::SetKnobTexture)
            .def("SetNumbersTexture", +[](CSlider& s, const std::string& name, int w, int h) {
                s.SetNumbersTexture(name, w, h);
            })
            .def("GetNumbersAnimation", +[](const CSlider& s) { return AnimationRef(s.GetNumbersAnimation()); }),
        luabind::def("CreateSlider", +[] { return MakeEntityRef(EntityManager::Require().Create<CSlider>()); })
    ];
}

namespace {

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterSliderBindings, &RegisterSliderBindings);

} // namespace

} // namespace PelorinEngine
