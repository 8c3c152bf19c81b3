/*
 * Keeps the selected tool in step between the play field, the inventory script and the level
 * script. The inventory script owns the mapping from tool name to game object, so SetTool asks it
 * through GetToolObject. These script calls may delete the play field, hence the repeated life
 * checks.
 */
#include "game/PlayField.h"

#include "EntityManager/EntityManager.h"
#include "foundation/LogWriter.h"
#include "game/GameObject.h"
#include "game/LevelScreen.h"
#include "game/ScriptedGameScreen.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

namespace PelorinEngine {

luabind::object CPlayField::InventoryScript() const {
    CLevelScreen* level = GetLevelScreen();
    CScriptedGameScreen* inventory = level ? level->GetInventory() : nullptr;
    return inventory ? inventory->GetAssociatedLuaObject() : luabind::object();
}

CGameObject* CPlayField::GetToolObject(const std::string& name) const {
    const luabind::object result = GetScriptManager().CallMethodForResult(InventoryScript(), "GetToolObject", name);
    // A nil or plain value means no object; the cast is tried on userdata alone, and its exception
    // counts as null too.
    if (luabind::type(result) != LUA_TUSERDATA)
        return nullptr;
    try {
        return luabind::object_cast<CGameObject*>(result);
    } catch (const std::exception&) {
        // Not a game object, or one that is gone.
        return nullptr;
    }
}

void CPlayField::SetTool(const std::string& name) {
    const std::weak_ptr<void> life = GetLifeToken();
    CLogWriter& log = CLogWriter::GetInstance();
    if (!name.empty()) {
        if (CGameObject* object = GetToolObject(name)) {
            object->SetClippingRect(-170.0f, 0.0f, 1366.0f, 768.0f);
            // Selecting lifts the object by one layer and deselecting with an empty name lowers it
            // again: 3 becomes 4, then 3.
            object->SetLayer(object->GetLayer() + 1.0f);
        } else {
            log.Warning("SetTool: the inventory names no object for the tool " + name);
        }
    } else if (CGameObject* previous = GetToolObject(tool_)) {
        previous->SetLayer(previous->GetLayer() - 1.0f);
    }
    if (life.expired())
        return;
    if (EntityManager* manager = GetManager())
        manager->MarkDirty();
    // Set after the deselect branch, which still needs the old name, and before the next script
    // call, so that GetTool already answers with the new one.
    tool_ = name;
    if (name.empty())
        return;
    if (CGameObject* object = GetToolObject(name)) {
        if (life.expired())
            return;
        object->AttachTo(this);
    }
    if (life.expired())
        return;
    CallLevel(LevelScript(), "OnSetTool", name);
}

void CPlayField::OnToolFound(const std::string& name, const luabind::object& object,
                             const luabind::object& secondObject) {
    const std::weak_ptr<void> life = GetLifeToken();
    GetScriptManager().CallMethod(InventoryScript(), "AddTool", name, object, secondObject);
    if (life.expired())
        return;
    const luabind::object level = LevelScript();
    // Invalid or nil means the level cannot be called yet.
    if (level.is_valid() && luabind::type(level) != LUA_TNIL) {
        GetScriptManager().CallMethod(level, "OnToolFound", object);
        return;
    }
    // The level's constructor script is still running: the level hears of it next frame.
    timer_.AddAction(0.0f, false, 0.0f, Timer::kOneTickDuration, [this, object] {
        CallLevel(LevelScript(), "OnToolFound", object);
    });
}

} // namespace PelorinEngine
