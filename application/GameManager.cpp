#include "application/GameManager.h"

#include "application/Application.h"
#include "audio/AudioManager.h"
#include "foundation/DisplayModes.h"
#include "foundation/Singleton.h"
#include "script/ScriptArchive.h"
#include "script/ScriptManager.h"

namespace PelorinEngine {
namespace {

CApplication* App() { return dynamic_cast<CApplication*>(GetEngine()); }

// The manager whose constructor is running the game's first script: that script may reach
// the manager through its getter before the singleton is in place.
CGameManager* g_constructing = nullptr;

} // namespace

CGameManager::CGameManager() {
    RunPendingScriptRegistrations();
    SetScriptGlobal("GM", this);
    struct Constructing {
        explicit Constructing(CGameManager* manager) { g_constructing = manager; }
        ~Constructing() { g_constructing = nullptr; }
    } constructing(this);
    GetScriptManager().DoString(kScriptLoaderChunk);
}

CGameManager::~CGameManager() {
    timer_.Clear();
    // Scripts that run after this (collectors at the state's close) find no manager.
    SetScriptGlobal("GM", luabind::object());
}

void CGameManager::UpdateTimer(float dt) {
    if (!timerPaused_)
        timer_.Update(dt);
}

// The engine has no audio output and no player record yet: nothing takes a volume.
// Until player profiles keep the chosen values, the audio manager's own (clamped) volumes
// answer; without an audio manager the settings read 0 and change nothing.
float CGameManager::GetSoundVolume() const {
    const AudioManager* audio = GetAudioManager();
    return audio ? audio->GetSoundVolume() : 0.0f;
}
void CGameManager::SetSoundVolume(float volume) {
    if (AudioManager* audio = GetAudioManager())
        audio->SetSoundVolume(volume);
}
float CGameManager::GetMusicVolume() const {
    const AudioManager* audio = GetAudioManager();
    return audio ? audio->GetMusicVolume() : 0.0f;
}
void CGameManager::SetMusicVolume(float volume) {
    if (AudioManager* audio = GetAudioManager())
        audio->SetMusicVolume(volume);
}
float CGameManager::GetVoiceVolume() const {
    const AudioManager* audio = GetAudioManager();
    return audio ? audio->GetVoiceVolume() : 0.0f;
}
void CGameManager::SetVoiceVolume(float volume) {
    if (AudioManager* audio = GetAudioManager())
        audio->SetVoiceVolume(volume);
}

bool CGameManager::GetFullScreen() const {
    const CEngine* engine = GetEngine();
    return engine && !engine->GetPge()->System_GetStateBool(PGE_WINDOWED);
}

void CGameManager::SetFullScreen(bool full) {
    CApplication* app = App();
    if (!app)
        return;
    app->GetPge()->Ini_SetInt("SYSTEM", "Windowed", full ? 0 : 1);
    app->SetFullScreenMode(full, false);
}

bool CGameManager::GetWideScreen() const {
    const CEngine* engine = GetEngine();
    return engine && engine->GetPge()->System_GetStateBool(PGE_ALTERNATIVESIZE);
}

void CGameManager::SetWideScreen(bool wide) {
    CApplication* app = App();
    if (!app)
        return;
    PGE* pge = app->GetPge();
    pge->Ini_SetInt("SYSTEM", "Widescreen", wide ? 1 : 0);
    pge->System_SetStateBool(PGE_ALTERNATIVESIZE, wide);
    app->OnWideScreenChanged();
}

bool CGameManager::IsWidescreenModeSupported() const { return GetDesktopAspectRatio() > 1.34f; }

bool CGameManager::GetShowCustomCursor() const {
    const CApplication* app = App();
    return app && app->GetCursorMode() == DrawnCursor;
}

void CGameManager::SetShowCustomCursor(bool show) {
    if (CApplication* app = App())
        app->SetCursorMode(show ? DrawnCursor : HardwareCursor);
}

CGameManager& GetGameManager() {
    if (g_constructing)
        return *g_constructing;
    return CSingleton<CGameManager>::GetInstance();
}

} // namespace PelorinEngine
