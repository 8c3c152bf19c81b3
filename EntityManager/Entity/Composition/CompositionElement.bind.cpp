// "CompositionElement": scripts hold elements through counted, checked handles, so an element
// a script keeps stays usable after its sequence is gone. The effector an element hands out
// is a counted reference too; its animation is a checked handle that expires with the
// element, since only the element draws it.

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Animation/AnimationRef.h"
#include "EntityManager/Entity/Composition/CompositionRef.h"
#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"
#include "foundation/LogWriter.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <cmath>
#include <cstdint>
#include <string>

namespace PelorinEngine {
namespace {

AnimationRef GetTexture(const CCompositionElement& element) { return AnimationRef(element.GetAnimation()); }

std::shared_ptr<CAnimationEffectorEx> GetEffector(const CCompositionElement& element) {
    return element.GetEffector();
}

CompositionRef<CCompositionElement> GetParentElement(CCompositionElement& element) {
    return CompositionRef<CCompositionElement>(element.GetParentElement());
}

void SetParentElement(CCompositionElement& element, CCompositionElement* parent) { element.SetParentElement(parent); }

void SetVisible(CCompositionElement& element, bool visible) { element.SetVisible(visible); }

// Colours come as numbers; one that is no 32-bit colour is refused rather than converted
// into whatever the cast would make of it.
void SetBlendColor(CCompositionElement& element, double color) {
    if (!(color >= -2147483648.0 && color <= 4294967295.0) || std::floor(color) != color) {
        CLogWriter::GetInstance().Warning("SetBlendColor: " + std::to_string(color) + " is not a 32-bit colour");
        return;
    }
    element.SetBlendColor(static_cast<std::uint32_t>(static_cast<std::int64_t>(color)));
}

CompositionRef<CCompositionElement> CreateCompositionElement(const std::string& textureName) {
    std::shared_ptr<CAnimation> animation = CreateAnimationByTextureName(textureName);
    const ElementPtr element = CCompositionElement::Create(std::move(animation));
    return CompositionRef<CCompositionElement>(element.get());
}

} // namespace

void RegisterCompositionElementBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CCompositionElement, luabind::bases<CEntity>>("CompositionElement")
            .def("GetTexture", &GetTexture)
            .def("GetEffector", &GetEffector)
            .def("GetParentElement", &GetParentElement)
            .def("SetParentElement", &SetParentElement)
            .def("SetHotSpot", &CCompositionElement::SetHotSpot)
            .def("SetVisible", &SetVisible)
            .def("SetBlendColor", &SetBlendColor)
            .def("SetFrameSynchronizationActive", &CCompositionElement::SetFrameSynchronizationActive),
        luabind::def("CreateCompositionElement", &CreateCompositionElement)
    ];
}

namespace {

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterCompositionElementBindings,
                                             &RegisterCompositionElementBindings);

} // namespace

} // namespace PelorinEngine
