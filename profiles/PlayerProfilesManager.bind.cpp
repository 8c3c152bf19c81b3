// The script class "PlayerProfilesManager" (reached through the global of that name) and the
// list of players it hands out, "vector_players", whose indexes count from 0.

#include "profiles/PlayerProfilesManager.h"
#include "script/ScriptIndex.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

using ProfileList = PlayerProfilesManager::ProfileList;

// The index comes as a double, the form of a Lua number, and goes through CheckedScriptIndex with
// the list's present size, because the vector's own operator[] makes no range check.
std::shared_ptr<PlayerProfile> Get(const ProfileList& list, double index) {
    return list[CheckedScriptIndex(index, list.size())];
}

int Size(const ProfileList& list) { return static_cast<int>(list.size()); }

// Get and Size are free functions that take the list as first argument, which lets luabind offer
// them as methods on a plain std::vector. A script needs this class registered before it can use
// what GetPlayers returns.
void RegisterPlayerList() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<ProfileList>("vector_players")
            .def(luabind::constructor<>())
            .def("get", &Get)
            .def("size", &Size)
    ];
}

void RegisterManager() {
    using luabind::class_;
    using Manager = PlayerProfilesManager;
    luabind::module(GetScriptManager().GetState())[
        class_<Manager>("PlayerProfilesManager")
            .def("GetPlayer", &Manager::GetPlayer)
            .def("GetCurrPlayer", &Manager::GetCurrPlayer)
            .def("SetCurrPlayer", &Manager::SetCurrPlayer)
            .def("AddPlayer", &Manager::AddPlayer)
            .def("DeletePlayer", &Manager::DeletePlayer)
            .def("GetProfilesCount", &Manager::GetProfilesCount)
            .def("GetPlayers", &Manager::GetPlayers)
            .def("SavePlayers", &Manager::SavePlayers)
            .def_readwrite("last_players_load_result_", &Manager::last_players_load_result_)
    ];
}

// These initialisers only queue the two functions while statics are being set up. The manager's
// constructor runs the queue before it publishes itself to scripts. The constants themselves are
// not read; they give the calls a place to happen.
const bool kListQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterPlayerList);
const bool kManagerQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterProfilesManagerBindings, &RegisterManager);

} // namespace
} // namespace PelorinEngine
