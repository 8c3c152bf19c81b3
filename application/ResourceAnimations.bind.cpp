// "GetAnimation": the animations declared by the resource scripts, as scripts see them. The
// resource manager keeps them; scripts only borrow them and cannot free them.

#include "application/Engine.h"
#include "platform/pgeAnimation.h"
#include "platform/pgeResourceManager.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

// Null (nil) when no such animation is declared, or before the engine has its resources.
pgeAnimation* GetAnimation(const std::string& name) {
    const CEngine* engine = GetEngine();
    pgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    return resources ? resources->GetAnimation(name) : nullptr;
}

void RegisterResourceAnimations() {
    luabind::module(GetScriptManager().GetState())[luabind::def("GetAnimation", &GetAnimation)];
}

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterResourceAnimations);

} // namespace
} // namespace PelorinEngine
