// The script class "PlayerProfile": a player's name and saved progress.

#include "profiles/PlayerProfile.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <memory>
#include <string>

namespace PelorinEngine {
namespace {

// Bound below with a getter alone, so scripts can read the name but not assign it.
std::string Name(const PlayerProfile& profile) { return profile.GetName(); }
// Returned by reference because CGameState cannot be copied; scripts change the profile's own
// progress.
CGameState& GameState(PlayerProfile& profile) { return profile.GetGameState(); }

void RegisterPlayerProfile() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<PlayerProfile, std::shared_ptr<PlayerProfile>>("PlayerProfile")
            .property("name", &Name)
            .property("gameState", &GameState)
    ];
}

// Queues the registration during static initialisation; the function itself is not called here.
const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterPlayerProfileBindings, &RegisterPlayerProfile);

} // namespace
} // namespace PelorinEngine
