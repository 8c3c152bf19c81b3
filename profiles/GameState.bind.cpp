// "CGameStateRecord" and "CGameState" for the game scripts. Every member that takes a tag
// also comes without it and then works on the default tag.

#include "profiles/CGameState.h"
#include "script/ScriptIndex.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <memory>
#include <string>

namespace PelorinEngine {
namespace {

// A default argument is not part of a function's type, so a binding to the member itself would
// demand the tag. Each such member therefore has two plain functions here: the short one lets C++
// fill in the default tag, the one ending in "In" passes the script's.
void AddState(CGameState& state, const std::string& key, const std::string& value) { state.AddState(key, value); }
void AddStateIn(CGameState& state, const std::string& key, const std::string& value, const std::string& tag) {
    state.AddState(key, value, tag);
}
void SetState(CGameState& state, const std::string& key, const std::string& value) { state.SetState(key, value); }
void SetStateIn(CGameState& state, const std::string& key, const std::string& value, const std::string& tag) {
    state.SetState(key, value, tag);
}
bool HasState(const CGameState& state, const std::string& key) { return state.HasState(key); }
bool HasStateIn(const CGameState& state, const std::string& key, const std::string& tag) { return state.HasState(key, tag); }
// The script receives the state's own list, not a copy: a value it adds there is in the state at
// once and goes into the next save.
std::shared_ptr<CGameStateRecord> GetState(const CGameState& state, const std::string& key) { return state.GetState(key); }
std::shared_ptr<CGameStateRecord> GetStateIn(const CGameState& state, const std::string& key, const std::string& tag) {
    return state.GetState(key, tag);
}
void RemoveState(CGameState& state, const std::string& key) { state.RemoveState(key); }
void RemoveStateIn(CGameState& state, const std::string& key, const std::string& tag) { state.RemoveState(key, tag); }
// May drop the key as well, when the value removed was the last in its list.
void RemoveStateValue(CGameState& state, const std::string& key, const std::string& value) {
    state.RemoveStateValue(key, value);
}
void RemoveStateValueIn(CGameState& state, const std::string& key, const std::string& value, const std::string& tag) {
    state.RemoveStateValue(key, value, tag);
}
// Unlike the other short forms, this passes a tag text of its own instead of leaving kDefaultTag
// to be filled in. CGameState::Clear tells one tag from all by whether that text is empty.
void ClearAll(CGameState& state) { state.Clear(""); }
void ClearTag(CGameState& state, const std::string& tag) { state.Clear(tag); }
std::string GetPath(const CGameState& state) { return state.GetPath(); }

// Any whole number may be asked for ("" outside the list); a fraction is a script error.
std::string GetValue(const CGameStateRecord& record, double index) {
    // The index arrives as a double so that a fraction such as 1.5 reaches the whole-number check
    // instead of being cut to 1 on the way in.
    return record.Get(ScriptWholeInt(index, "index"));
}

// Needs the script manager's Lua state to exist, and puts both classes into its global table.
void RegisterGameState() {
    lua_State* L = GetScriptManager().GetState();
    using luabind::class_;
    // Two functions under one script name are overloads, chosen by the arguments: AddState with a
    // key and a value reaches the short form, and a third text reaches AddStateIn. The record
    // offers scripts no removal of its own, so they shorten a list through the state, which also
    // drops a key whose list has become empty.
    luabind::module(L)[
        // Held by shared_ptr: a list a script keeps outlives its removal from the state.
        class_<CGameStateRecord, std::shared_ptr<CGameStateRecord>>("CGameStateRecord")
            .def(luabind::constructor<>())
            .def("AddValue", &CGameStateRecord::AddValue)
            .def("HasValue", &CGameStateRecord::HasValue)
            .def("GetSize", &CGameStateRecord::GetSize)
            .def("Get", &GetValue),
        class_<CGameState>("CGameState")
            .def(luabind::constructor<const std::string&>())
            .def("AddState", &AddState)
            .def("AddState", &AddStateIn)
            .def("SetState", &SetState)
            .def("SetState", &SetStateIn)
            .def("HasState", &HasState)
            .def("HasState", &HasStateIn)
            .def("GetState", &GetState)
            .def("GetState", &GetStateIn)
            .def("RemoveState", &RemoveState)
            .def("RemoveState", &RemoveStateIn)
            .def("RemoveStateValue", &RemoveStateValue)
            .def("RemoveStateValue", &RemoveStateValueIn)
            .def("Clear", &ClearAll)
            .def("Clear", &ClearTag)
            .def("GetPath", &GetPath)
            .def("Save", &CGameState::Save)
            .def("Load", &CGameState::Load)
    ];
    // luabind's class constants are integers only; a text goes into the class table.
    luabind::globals(L)["CGameState"]["DEFAULT_TAG_NAME"] = std::string(CGameState::kDefaultTag);
}

// The initialiser exists for its side effect: it hands over the function's address and its place
// in the registration order while the program's globals are being set up. Nothing is registered
// with Lua on this line.
const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterGameStateBindings, &RegisterGameState);

} // namespace
} // namespace PelorinEngine
