#include "application/GameApp.h"

#include "foundation/DisplayModes.h"
#include "foundation/StringTable.h"
#include "script/ScriptManager.h"

namespace PelorinEngine {

GameApp::GameApp() {
    designWidth_ = 1024.0f;
    designHeight_ = 768.0f;
    wideViewWidth_ = 1366.0f;
    wideViewHeight_ = 768.0f;
    ChooseDisplayMode(1024.0f, 768.0f, fullScreenWidth_, fullScreenHeight_);

    CScriptManager& scripts = GetScriptManager();
    RunPendingScriptRegistrations();
    SetScriptGlobal("SCR_W", luabind::object(scripts.GetState(), designWidth_));
    RunPendingScriptRegistrations();
    SetScriptGlobal("SCR_H", luabind::object(scripts.GetState(), designHeight_));
}

GameApp::~GameApp() { cursorResourceIds_.clear(); }

bool GameApp::Init() {
    CStringTable::GetInstance().AddDefaults();
    if (!CApplication::Init())
        return false;
    CStringTable::GetInstance().Load("Data\\Strings.txt");
    return true;
}

bool GameApp::OnFrame(float dt) { return CApplication::OnFrame(dt); }

bool GameApp::OnRender() {
    CApplication::OnRender();
    return false;
}

bool GameApp::OnExitRequest() {
    OnExit();
    return false;
}

void GameApp::OnExit() {
    // A script that asks to exit while the exit is running must not start it again.
    if (exiting_)
        return;
    exiting_ = true;
    quit_ = true;
    pge_->Ini_SetInt("SYSTEM", "Windowed", pge_->System_GetStateBool(PGE_WINDOWED) ? 1 : 0);
    exiting_ = false;
}

} // namespace PelorinEngine
