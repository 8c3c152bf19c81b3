// "CompositionSequence": handles are counted and checked like the elements'; a sequence the
// entity manager runs may be deleted by it, and a script that calls one then gets a script
// error instead of a dangling pointer.

#include "EntityManager/Entity/Composition/CompositionRef.h"
#include "EntityManager/Entity/Composition/CompositionSequence.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

using Sequence = CCompositionSequence;

// A function pointer carries no default arguments, so the forms with and without a stop time need
// a wrapper each.
void PlayFrom(Sequence& sequence, float time, float stopAt) { sequence.PlayFrom(time, stopAt); }
void PlayFromTime(Sequence& sequence, float time) { sequence.PlayFrom(time); }
// Drops the bool result: a script sees a refusal as a Warning in the log, not as a return value.
void AddElement(Sequence& sequence, CCompositionElement* element) { sequence.AddElement(element); }
void RemoveElement(Sequence& sequence, CCompositionElement* element) { sequence.RemoveElement(element); }
// The two Rewind wrappers separate the overloads by parameter type, so a script's number selects a
// time and a boolean selects the start or the end.
void RewindTo(Sequence& sequence, float time) { sequence.Rewind(time); }
void RewindToEnd(Sequence& sequence, bool toEnd) { sequence.Rewind(toEnd); }
void SetEndAction(Sequence& sequence, const std::string& name) { sequence.SetEndAction(name); }
void SetEndMethod(Sequence& sequence, const std::string& name, const luabind::object& object) {
    sequence.SetEndAction(name, object);
}

// The handle adds its own counted reference, so an element found this way can survive being
// removed from the sequence. An unknown name yields a handle built from null.
CompositionRef<CCompositionElement> GetElementByName(const Sequence& sequence, const std::string& name) {
    return CompositionRef<CCompositionElement>(sequence.GetElementByName(name));
}

// The local pointer must live until the handle is built: the handle joins the same count through
// GetSharedReference, and is the remaining owner after the return.
CompositionRef<Sequence> CreateCompositionSequence() {
    const std::shared_ptr<Sequence> sequence = Sequence::Create();
    return CompositionRef<Sequence>(sequence.get());
}

} // namespace

void RegisterCompositionSequenceBindings() {
    using luabind::class_;
    // Names defined twice form overload sets that luabind resolves by the arguments. Listing the
    // bases lets scripts use the inherited methods and pass a sequence where an element is
    // expected.
    luabind::module(GetScriptManager().GetState())[
        class_<Sequence, luabind::bases<CCompositionElement, CRenderClipper>>("CompositionSequence")
            .def("Play", &Sequence::Play)
            .def("PlayWithDelay", &Sequence::PlayWithDelay)
            .def("PlayFrom", &PlayFrom)
            .def("PlayFrom", &PlayFromTime)
            .def("AddElement", &AddElement)
            .def("RemoveElement", &RemoveElement)
            .def("RegisterParentInfo", &Sequence::RegisterParentInfo)
            .def("GetDuration", &Sequence::GetDuration)
            .def("SetDuration", &Sequence::SetDuration)
            .def("GetSpeed", &Sequence::GetSpeed)
            .def("SetSpeed", &Sequence::SetSpeed)
            .def("IsCyclic", &Sequence::IsCyclic)
            .def("SetCyclic", &Sequence::SetCyclic)
            .def("Rewind", &RewindTo)
            .def("Rewind", &RewindToEnd)
            .def("IsDestroysOnEnd", &Sequence::IsDestroysOnEnd)
            .def("SetDestroysOnEnd", &Sequence::SetDestroysOnEnd)
            .def("Pause", &Sequence::Pause)
            .def("Resume", &Sequence::Resume)
            .def("SetConsiderParentOpacity", &Sequence::SetConsiderParentOpacity)
            .def("GetCurrentTime", &Sequence::GetCurrentTime)
            .def("SetEndAction", &SetEndAction)
            .def("SetEndAction", &SetEndMethod)
            .def("GetElementByName", &GetElementByName)
            .def("SetVisibleRect", &Sequence::SetVisibleRect),
        luabind::def("CreateCompositionSequence", &CreateCompositionSequence)
    ];
}

namespace {

// The constant exists for its initialiser, which queues the function during static initialisation.
// Just the pointer is handed over here; the script state is touched when the function runs.
const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterCompositionSequenceBindings,
                                             &RegisterCompositionSequenceBindings);

} // namespace

} // namespace PelorinEngine
