// The global script module's animation functions that need no engine: making and freeing
// script-owned animations, and alpha masks between two sprites' textures.

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Animation/ScriptAnimations.h"
#include "foundation/LogWriter.h"
#include "resources/ResourceManager.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

void Warn(const std::string& message) { CLogWriter::GetInstance().Warning(message); }

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A picture missing as ".png" may ship compressed as ".dds" beside it.
AnimationRef CreateAnimation(const std::string& name, float x, float y, float w, float h, int frames, float fps) {
    CResourceManager& cache = CResourceManager::GetInstance();
    CResourceManager::TexturePointer texture = cache.GetTexture(name, false);
    if (texture.Get() == 0 && EndsWith(name, ".png"))
        texture = cache.GetTexture(name.substr(0, name.size() - 4) + ".dds", false);
    return AdoptScriptAnimation(std::make_unique<CAnimation>(texture, frames, fps, x, y, w, h));
}

// Takes any value so that a foreign animation or a stale handle meets the refusal here, not
// a type error or the handle's own error. Only a script handle converts to AnimationRef;
// that conversion reads the handle itself and never what it points at.
void DeleteAnimation(const luabind::object& animation) {
    if (luabind::type(animation) == LUA_TNIL)
        return;
    const auto handle = luabind::object_cast_nothrow<AnimationRef>(animation);
    if (!handle || !DeleteScriptAnimation(*handle))
        Warn("DeleteAnimation: refused, the animation was not made by a script (or is freed already)");
}

void ApplyAlphaMap(const pgeSprite* sprite, const pgeSprite* mask) {
    if (!sprite || !mask) {
        Warn("ApplyAlphaMap: no animation given (nil)");
        return;
    }
    CResourceManager::GetInstance().ApplyAlphaMask(sprite->GetTexture(), mask->GetTexture());
}

void RegisterAnimationFunctions() {
    using luabind::def;
    luabind::module(GetScriptManager().GetState())[
        def("CreateAnimation", &CreateAnimation),
        def("DeleteAnimation", &DeleteAnimation),
        def("ApplyAlphaMap", &ApplyAlphaMap)
    ];
}

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterAnimationFunctions);

} // namespace
} // namespace PelorinEngine
