#pragma once
// A running game with small level scripts: the inventory, panel and cut-scene classes and a
// level class whose objects record every method the engine calls on them ("who.Method args",
// objects by name) into the script table `trace`. Tests add behaviour by defining methods on
// the globals `level`, `panel`, `inventory` and `cutscene`, and the level class runs the
// global `levelSetup` when one is set. Objects on the play field are 40×40 opaque squares.

#include "application/FrameScript.h"
#include "application/RunningGame.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/EntityManager.h"
#include "game/GameObject.h"
#include "game/LevelScreen.h"
#include "game/PlayField.h"
#include "game/ScriptedGameScreen.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace leveltest {

using namespace apptest;
using PelorinEngine::CAnimation;
using PelorinEngine::CGameObject;
using PelorinEngine::CLevelScreen;
using PelorinEngine::CPlayField;
using PelorinEngine::CScriptedGameScreen;
using PelorinEngine::CTask;

constexpr const char* kLevelFile = "Data/Scripts/Levels/Test.lua";

// Shared by every script file; defined once.
constexpr const char* kPrelude = R"(
if not Recorder then
  trace = {}
  function Note(s) trace[#trace + 1] = s end
  function Describe(v)
    if v == nil then return 'nil' end
    if type(v) == 'userdata' then
      local ok, name = pcall(function() return v:GetName() end)
      if ok then return name end
      local isTask, key = pcall(function() return v:GetTextSingular() end)
      if isTask then
        return 'task ' .. key .. ' ' .. v:GetNumberOfObjects() .. '/' .. v:GetNumberOfObjectsWithFindAnimationPlaying()
      end
      local isVector, x = pcall(function() return v.x end)
      if isVector and type(x) == 'number' then return '(' .. x .. ',' .. v.y .. ')' end
      return 'userdata'
    end
    return tostring(v)
  end
  -- Methods called every frame are recorded only while recordFrames is set.
  local perFrame = {OnUpdate = true, OnMouseMove = true, OnUpdateCursorOverObject = true}
  function Recorder(who)
    local o = {}
    setmetatable(o, {__index = function(t, k)
      return function(self, ...)
        if perFrame[k] and not recordFrames then return end
        local parts = {who .. '.' .. k}
        for i = 1, select('#', ...) do parts[#parts + 1] = Describe((select(i, ...))) end
        Note(table.concat(parts, ' '))
      end
    end})
    return o
  end
  function GetAdditionalHintObjects(names)
    for _, name in ipairs(additionalHintObjects or {}) do names:push_back(name) end
  end
end
)";

constexpr const char* kScreens = R"(
function CInventory(name, screen)
  inventory = Recorder('inventory')
  function inventory:GetToolObject(tool)
    Note('inventory.GetToolObject ' .. tool)
    return toolObjects and toolObjects[tool]
  end
  return inventory
end
function CPanel(name, screen)
  panel = Recorder('panel')
  function panel:GetTaskTextPos(key)
    Note('panel.GetTaskTextPos ' .. key)
    if not taskTextPos then error('no caption position for ' .. key) end
    return taskTextPos
  end
  return panel
end
function CCutscene(name, screen)
  cutscene = Recorder('cutscene')
  return cutscene
end
)";

constexpr const char* kLevel = R"(
function TestLevel(name, extra)
  Note('TestLevel ' .. name .. ' ' .. tostring(extra) .. ' field ' .. play_field:GetName())
  if levelFails then error('the level class fails') end
  level = Recorder('level')
  if levelSetup then levelSetup(level) end
  return level
end
)";

// The log's Error entries whose first line holds the text (every one for an empty text).
inline std::size_t ErrorsWith(const std::string& log, const std::string& text) {
    std::size_t n = 0;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find("\tError: ") != std::string::npos && line.find(text) != std::string::npos)
            ++n;
        start = end + 1;
    }
    return n;
}

class LevelFixture : public RunningGame {
protected:
    void Prepare() override {
        ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
        std::filesystem::create_directories(sandbox.WorkDir() / "Data/Textures");
        ASSERT_TRUE(WriteBmp24((sandbox.WorkDir() / "Data/Textures/square.bmp").string(), 40, 40,
                                              std::vector<uint8_t>(40 * 40 * 3, 0x80)));
        std::vector<testsupport::ScriptEntry> scripts = RecordingScripts();
        const std::string screens = std::string(kPrelude) + kScreens;
        for (const char* file : {"InventoryScr", "PanelScr", "CutsceneScr"})
            scripts.push_back({std::string("Data/Scripts/Screens/") + file + ".asc", screens});
        scripts.push_back({"Data/Scripts/Levels/Test.asc", std::string(kPrelude) + kLevel});
        // A level whose script does not compile: its function "Broken" is never defined.
        scripts.push_back({"Data/Scripts/Levels/Broken.asc", "function Broken(name)\n  if name = 'x' then end\nend\n"});
        sandbox.WriteScripts(scripts);
    }

    // The script state outlives the test: what an earlier test set up goes.
    void SetUp() override {
        RunningGame::SetUp();
        RunLua("trace = {} levelFails = nil levelSetup = nil taskTextPos = nil toolObjects = nil "
               "additionalHintObjects = nil recordFrames = nil logic = nil level = nil");
    }

    void TearDown() override {
        RunningGame::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // "load_level" as a script calls it, then the frames that adopt the level; the level the
    // game made current.
    CLevelScreen* Load() {
        RunLua("load_level('TestLevel', '" + std::string(kLevelFile) + "')");
        PelorinEngine::IScreenEx* current = PelorinEngine::GetGameManager().GetCurrentScreen();
        auto* level = current ? dynamic_cast<CLevelScreen*>(&current->GetScreenEntity()) : nullptr;
        EXPECT_NE(level, nullptr);
        Step(0.0f);
        return level;
    }

    // One update of the entity manager with the given time, no input.
    void Step(float dt) { app->GetEntityManager()->Update(dt); }

    // A 40×40 opaque square with its top-left corner at (x, y).
    static std::unique_ptr<CAnimation> Square() {
        auto texture = PelorinEngine::CResourceManager::GetInstance().GetTexture("Data/Textures/square.bmp", false);
        return std::make_unique<CAnimation>(texture, 1, 0.0f, 0.0f, 0.0f, 40.0f, 40.0f);
    }
    static CGameObject* Square(CPlayField& field, const std::string& name, float x, float y, float z = 0.0f) {
        return field.CreateObject(name, Square(), x, y, z, 0.0f, 1.0f, 1.0f);
    }

    // The recorded calls joined with ", ", emptied.
    static std::string Trace() {
        RunLua("traceText = table.concat(trace, ', ') trace = {}");
        return GlobalAs<std::string>("traceText").value_or("?");
    }

    // A task of the key listing the names.
    static CTask Task(const std::string& key, const std::vector<std::string>& names) {
        CTask task(key);
        for (const std::string& name : names)
            task.AddObject(name);
        return task;
    }

    void Frames(const std::string& script) {
        PlayFrames(*Pge(), script, [this](const std::string& w) { return Word(w); });
    }

    // Words: "at:X,Y" moves the pointer; "press", "release" work the left button, "rpress"
    // and "rrelease" the right one.
    bool Word(const std::string& w) {
        if (w.rfind("at:", 0) == 0) {
            const auto comma = w.find(',');
            pointer.Move(std::stoi(w.substr(3, comma - 3)), std::stoi(w.substr(comma + 1)));
        } else if (w == "press" || w == "release") {
            pointer.Button(1, w == "press");
        } else if (w == "rpress" || w == "rrelease") {
            pointer.Button(3, w == "rpress");
        } else {
            return false;
        }
        return true;
    }

    WindowPointer pointer;
};

} // namespace leveltest
