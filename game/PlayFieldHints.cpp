/*
 * Starts the two hint sparkles and chooses which object the main one points at.
 * ShowHintOnTaskObject gathers the task objects that can be seen, asks a global script function
 * for further names, draws one object at random and stores it in hintTarget_. HandleMouseButton
 * compares the pressed object with that target to fade the sparkle. The PlayHint calls leave
 * hintTarget_ unchanged.
 */
#include "game/PlayField.h"

#include "audio/AudioManager.h"
#include "game/GameObject.h"
#include "game/Hint.h"
#include "game/LevelScreen.h"
#include "platform/PGEHost.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <algorithm>

namespace PelorinEngine {
namespace {

const char kHintSound[] = "Hint";

// The names the global script function "GetAdditionalHintObjects" puts into the script text
// list ("vector_string") it is given; none after a script error.
std::vector<std::string> AdditionalHintObjects() {
    lua_State* L = GetScriptManager().GetState();
    luabind::object names;
    try {
        names = luabind::globals(L)["vector_string"]();
    } catch (const std::exception&) {
        return {};
    }
    // The script fills the list it is given; its return value is not used.
    GetScriptManager().CallFunctionForResult("GetAdditionalHintObjects", names);
    try {
        // Returned as a copy, because the list itself belongs to the script object.
        if (const auto* list = luabind::object_cast<std::vector<std::string>*>(names))
            return *list;
    } catch (const std::exception&) {
        // Not a text list any more.
    }
    return {};
}

} // namespace

CGameObject* CPlayField::GetHintTarget() const { return Live(hintTarget_); }
Hint* CPlayField::GetHint() const { return hint_.Expired() ? nullptr : hint_.Get(); }
Hint* CPlayField::GetAdditionalHint() const { return additionalHint_.Expired() ? nullptr : additionalHint_.Get(); }

void CPlayField::StartHint(Hint* hint, CGameObject* object) {
    if (!hint)
        return;
    hint->ShowAt(object);
    // The sparkle has already started, so without an audio manager the hint is merely silent.
    if (AudioManager* audio = GetAudioManager())
        audio->PlaySound(kHintSound, false);
}

void CPlayField::StartHint(Hint* hint, float x, float y, float z, float layer) {
    if (!hint)
        return;
    hint->ShowAtPoint(x, y, z, layer);
    if (AudioManager* audio = GetAudioManager())
        audio->PlaySound(kHintSound, false);
}

void CPlayField::PlayHint(CGameObject* object) { StartHint(GetHint(), object); }
void CPlayField::PlayHint(float x, float y, float z, float layer) { StartHint(GetHint(), x, y, z, layer); }
void CPlayField::PlayAdditionalHint(CGameObject* object) { StartHint(GetAdditionalHint(), object); }
void CPlayField::PlayAdditionalHint(float x, float y, float z, float layer) {
    StartHint(GetAdditionalHint(), x, y, z, layer);
}

bool CPlayField::ShowHintOnTaskObject() {
    const std::weak_ptr<void> life = GetLifeToken();
    CLevelScreen* level = GetLevelScreen();
    // Handles rather than pointers, because the script function called below may delete objects.
    std::vector<EntityRef<CGameObject>> candidates;
    for (CGameObject* object : GetObjects()) {
        const std::string& name = object->GetName();
        // Without a level nothing is a task object, which leaves just the names from the script.
        if (level && level->IsTaskObject(name) && object->GetScrOpacity() > 0.0f && object->IsVisible() &&
            !IsIgnoredOnTestPoint(name))
            candidates.emplace_back(object);
    }

    const std::vector<std::string> extra = AdditionalHintObjects();
    if (life.expired())
        return false;

    const auto named = [&extra](const std::string& name) {
        return std::find(extra.begin(), extra.end(), name) != extra.end();
    };
    // Objects named by the script are held back here and serve only when no other candidate is
    // left.
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&named](const EntityRef<CGameObject>& ref) {
                                        return ref.Expired() || named(ref.Get()->GetName());
                                    }),
                     candidates.end());
    if (candidates.empty())
        for (const std::string& name : extra)
            if (CGameObject* object = GetObject(name))
                candidates.emplace_back(object);
    if (candidates.empty())
        return false;

    CGameObject* target = candidates.front().Get();
    if (candidates.size() > 1) {
        PGE* pge = pgeInstance();
        const int last = static_cast<int>(candidates.size()) - 1;
        int index = pge ? pge->Random_Int(0, last) : 0;
        // Avoids showing the same object twice running. With three candidates the first draw is
        // from 0 to 2; if it hits the current target, that one is removed and the second draw is
        // from 0 to 1. Without the engine the first candidate is taken, or the second if the first
        // is the target. A lone candidate may repeat.
        if (Live(candidates[static_cast<std::size_t>(index)]) == GetHintTarget()) {
            candidates.erase(candidates.begin() + index);
            index = pge ? pge->Random_Int(0, last - 1) : 0;
        }
        target = candidates[static_cast<std::size_t>(index)].Get();
    }
    hintTarget_ = EntityRef<CGameObject>(target);
    StartHint(GetHint(), target);
    return true;
}

} // namespace PelorinEngine
