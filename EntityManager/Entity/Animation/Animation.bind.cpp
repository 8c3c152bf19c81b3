// The script classes "spr", "Animation" and "CAnimation" over the platform's sprite and
// animation and the engine's animation, and the free functions scripts use on them.
// Engine animations reach scripts through checked handles (AnimationRef): the ones the
// factories here make are kept in the script-owned list until "DeleteAnimation" frees them.

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Animation/ScriptAnimations.h"
#include "foundation/LogWriter.h"
#include "platform/PgeReference.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <string>

namespace PelorinEngine {
namespace {

void Warn(const std::string& message) { CLogWriter::GetInstance().Warning(message); }

uint32_t GetColor(const pgeSprite& sprite, int vertex) {
    if (vertex < 0 || vertex > 3)
        Warn("GetColor: vertex " + std::to_string(vertex) + " is outside 0..3");
    return sprite.GetColor(vertex);
}

// Frames are counted: zero or fewer would leave nothing to show or step through.
void SetFrames(pgeAnimation& animation, int frames) {
    // A refused call leaves the previous frame count in force.
    if (frames < 1) {
        Warn("SetFrames: " + std::to_string(frames) + " refused, an animation has at least one frame");
        return;
    }
    animation.SetFrames(frames);
}

// Only a handle of a texture the platform has now is drawn; any other number draws no
// texture rather than whatever a stale or made-up handle might name.
void SetTexture(pgeAnimation& animation, double handle) {
    pgeTexture texture = 0;
    // The range is tested before the cast, because converting a double that does not fit the
    // integer type is undefined. NaN fails the comparisons, and a fraction such as 2.5 fails the
    // floor test.
    if (handle >= 1.0 && handle <= 4294967295.0 && std::floor(handle) == handle) {
        texture = static_cast<pgeTexture>(handle);
        const PgeReference pge;
        // A width of zero or less is taken to mean that the platform knows no such texture.
        if (pge->Texture_GetWidth(texture, false) <= 0)
            texture = 0;
    }
    // A handle of 0 is a plain request for no texture and passes without a warning.
    if (texture == 0 && handle != 0.0)
        Warn("SetTexture: " + std::to_string(handle) + " is not a texture, the animation is drawn without one");
    // Changes only what is drawn: the cached handle inside a CAnimation stays, so CloneAnimation
    // still uses the texture the animation was made with.
    animation.SetTexture(texture);
}

// These forwarders give luabind one plain signature each, with the animation or sprite as the
// first parameter, which becomes the object the script calls the method on.
void SetColor(pgeAnimation& animation, const std::string& text) { SetSpriteColor(animation, text); }
// Reads one vertex, whereas SetColor writes all four; after SetColor with "0xFF00FF00" the answer
// is "0xFF00FF00".
std::string GetColorStr(const pgeAnimation& animation) { return GetSpriteColorStr(animation); }
void ChangeRect(pgeAnimation& animation, float dx, float dy) { ChangeTextureRect(animation, dx, dy); }
void SetRect(pgeAnimation& animation, float x, float y, float w, float h) { animation.SetTextureRect(x, y, w, h); }
void SetHotSpot(pgeAnimation& animation, float x, float y) { animation.SetHotSpot(x, y); }
void SetBlendMode(pgeAnimation& animation, int blend) { animation.SetBlendMode(blend); }
void Rewind(pgeAnimation& animation, bool toEnd) { animation.Rewind(toEnd); }
void SetFlip(pgeSprite& sprite, bool x, bool y, bool hotSpot) { sprite.SetFlip(x, y, hotSpot); }
pgeTexture GetTexture(const pgeAnimation& animation) { return animation.GetTexture(); }

// The new animation passes from the unique_ptr into the script-owned list, and the script gets a
// handle to it. Losing that handle frees nothing; "DeleteAnimation" does.
AnimationRef ScriptCreateAnimationByTextureName(const std::string& name) {
    return AdoptScriptAnimation(CreateAnimationByTextureName(name));
}

// Takes a pointer so that nil arrives here as null and ends in a warning and an empty handle; a
// reference parameter would make the call itself a script error.
AnimationRef ScriptCloneAnimation(const CAnimation* animation) {
    if (!animation) {
        Warn("CloneAnimation: no animation given (nil)");
        return AnimationRef();
    }
    return AdoptScriptAnimation(CloneAnimation(*animation));
}

// Works on any bound sprite, including platform animations that are not in the script-owned list.
void ScriptSetSpriteColor(pgeSprite* sprite, const std::string& text) {
    if (!sprite) {
        Warn("SetSpriteColor: no sprite given (nil)");
        return;
    }
    SetSpriteColor(*sprite, text);
}

// Returns a generic object because the result is either a string or empty. luabind fills in L
// itself, so the script passes only the sprite.
luabind::object ScriptGetSpriteColorStr(lua_State* L, const pgeSprite* sprite) {
    if (!sprite) {
        Warn("GetSpriteColorStr: no sprite given (nil)");
        return luabind::object();
    }
    return luabind::object(L, GetSpriteColorStr(*sprite));
}

} // namespace

// The classes are listed base first, since each derived one needs its base to be registered.
// CAnimation adds no methods of its own; its third template argument makes AnimationRef the holder
// through which scripts keep it. SetFrames and SetTexture are bound to the checking functions
// above rather than to the platform's members, so scripts cannot bypass the checks. No constructor
// is bound.
void RegisterAnimationBindings() {
    using luabind::class_;
    using luabind::def;
    lua_State* L = GetScriptManager().GetState();
    luabind::module(L)[
        class_<pgeSprite>("spr")
            .def("SetFlip", &SetFlip)
            .def("GetColor", &GetColor)
            .def("GetWidth", &pgeSprite::GetWidth)
            .def("GetHeight", &pgeSprite::GetHeight),
        class_<pgeAnimation, pgeSprite>("Animation")
            .def("Play", &pgeAnimation::Play)
            .def("Stop", &pgeAnimation::Stop)
            .def("Resume", &pgeAnimation::Resume)
            .def("IsPlaying", &pgeAnimation::IsPlaying)
            .def("GetFrame", &pgeAnimation::GetFrame)
            .def("SetFrame", &pgeAnimation::SetFrame)
            .def("GetFrames", &pgeAnimation::GetFrames)
            .def("SetFrames", &SetFrames)
            .def("Rewind", &Rewind)
            .def("SetOrigWidth", &pgeAnimation::SetOrigWidth)
            .def("SetMode", &pgeAnimation::SetMode)
            .def("GetMode", &pgeAnimation::GetMode)
            .def("SetHotSpot", &SetHotSpot)
            .def("SetBlendMode", &SetBlendMode)
            .def("GetWidth", &pgeSprite::GetWidth)
            .def("GetHeight", &pgeSprite::GetHeight)
            .def("GetSpeed", &pgeAnimation::GetSpeed)
            .def("SetSpeed", &pgeAnimation::SetSpeed)
            .def("GetHotX", &pgeSprite::GetHotX)
            .def("GetHotY", &pgeSprite::GetHotY)
            .def("GetBlendMode", &pgeSprite::GetBlendMode)
            .def("SetColor", &SetColor)
            .def("GetColorStr", &GetColorStr)
            .def("GetColor", &GetColor)
            .def("ChangeTextureRect", &ChangeRect)
            .def("SetTextureRect", &SetRect)
            .def("SetTexture", &SetTexture)
            .def("GetTexture", &GetTexture),
        class_<CAnimation, pgeAnimation, AnimationRef>("CAnimation"),
        def("CreateAnimationByTextureName", &ScriptCreateAnimationByTextureName),
        def("SetSpriteColor", &ScriptSetSpriteColor),
        def("GetSpriteColorStr", &ScriptGetSpriteColorStr),
        def("CloneAnimation", &ScriptCloneAnimation)
    ];
}

namespace {

// Evaluated for its side effect during static initialization: it only queues the function, which
// needs the script state when it runs later.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterAnimationBindings, &RegisterAnimationBindings);

} // namespace

} // namespace PelorinEngine
