// "CLevelScreen" and the global "load_level". A level made by the script constructor belongs
// to the entity manager like every screen; scripts hold checked handles. The tasks handed
// out are the level's own (scripts see the flight's changes through them) and are checked
// against the level's life before every use.

#include "EntityManager/EntityRef.h"
#include "game/LevelScreen.h"
#include "game/ScriptedGameScreen.h"
#include "game/Task.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <memory>
#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

using LevelTaskRef = EntityPartRef<CTask>;

LevelTaskRef GetTask(CLevelScreen& level, const std::string& name) { return LevelTaskRef(level, level.GetTask(name)); }

bool HasTaskOf(const CLevelScreen& level, const CTask& task) { return level.HasTask(task.GetTextSingular()); }
bool HasTaskKey(const CLevelScreen& level, const std::string& key) { return level.HasTask(key); }

EntityRef<CScriptedGameScreen> GetPanel(const CLevelScreen& level) { return MakeEntityRef(level.GetPanel()); }
EntityRef<CScriptedGameScreen> GetInventory(const CLevelScreen& level) { return MakeEntityRef(level.GetInventory()); }
EntityRef<CScriptedGameScreen> GetCutscene(const CLevelScreen& level) { return MakeEntityRef(level.GetCutscene()); }

// Upvalue 1: the table of task handles; upvalue 2: the index of the last one handed out.
int NextTask(lua_State* L) {
    const lua_Integer next = lua_tointeger(L, lua_upvalueindex(2)) + 1;
    lua_pushinteger(L, next);
    lua_replace(L, lua_upvalueindex(2));
    lua_rawgeti(L, lua_upvalueindex(1), static_cast<int>(next));
    return 1;
}

// An iterator over the tasks in order, for "for task in level:GetTasks() do".
luabind::object GetTasks(CLevelScreen& level) {
    lua_State* L = GetScriptManager().GetState();
    luabind::object tasks = luabind::newtable(L);
    int index = 0;
    for (CTask& task : level.GetTasks())
        tasks[++index] = LevelTaskRef(level, &task);
    tasks.push(L);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &NextTask, 2);
    luabind::object iterator(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return iterator;
}

} // namespace

void RegisterLevelScreenBindings() {
    using luabind::class_;
    luabind::module(GetScriptManager().GetState())[
        class_<CLevelScreen, luabind::bases<CGameScreen>, EntityRef<CLevelScreen>>("CLevelScreen")
            .def(luabind::constructor<const std::string&, const std::string&>())
            .def("AddTask", &CLevelScreen::AddTask)
            .def("IsTaskObject", &CLevelScreen::IsTaskObject)
            .def("HasTaskObjects", &CLevelScreen::HasTaskObjects)
            .def("GetPanel", &GetPanel)
            .def("GetInventory", &GetInventory)
            .def("GetCutscene", &GetCutscene)
            .def("GetNTasks", &CLevelScreen::GetNTasks)
            .def("GetTask", &GetTask)
            .def("HasTask", &HasTaskOf)
            .def("HasTask", &HasTaskKey)
            .def("GetTasks", &GetTasks)
            .def("DestroySelf", &CLevelScreen::DestroySelf),
        luabind::def("load_level", +[](const std::string& levelName, const std::string& levelScriptFile) {
            LoadLevel(levelName, levelScriptFile);
        })
    ];
}

namespace {

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterLevelScreenBindings, &RegisterLevelScreenBindings);

} // namespace

} // namespace PelorinEngine
