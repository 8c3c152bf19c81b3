// The script class "CMouseHolder": an entity with nothing of its own; the global
// "MouseHolder" holds the one instance.

#include "EntityManager/Entity.h"
#include "application/MouseHolder.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {
namespace {

void RegisterMouseHolder() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<CMouseHolder, luabind::bases<CEntity>>("CMouseHolder")
    ];
}

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterMouseHolderBindings, &RegisterMouseHolder);

} // namespace
} // namespace PelorinEngine
