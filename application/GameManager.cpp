#include "application/GameManager.h"

#include "application/Application.h"
#include "audio/AudioManager.h"
#include "audio/FiniteSetting.h"
#include "foundation/DisplayModes.h"
#include "foundation/Singleton.h"
#include "profiles/PlayerProfilesManager.h"
#include "script/ScriptArchive.h"
#include "script/ScriptManager.h"

namespace PelorinEngine {
namespace {

// The entry the loader chunk's last line asks for.
constexpr char kFirstScriptEntry[] = "Data/Scripts/InitGame.asc";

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
    firstScriptFailure_ = ScriptLoadFailure(kFirstScriptEntry);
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

// The current player's options answer the getters; each setter changes the engine and
// records the choice for that player. Without a current player the engine's own state
// answers (the volumes read 0 without an audio device). A volume that is not a finite
// number changes neither: a profile would save it.
static PlayerProfile* CurrentPlayer() {
    return GetPlayerProfilesManager().GetCurrPlayer().get();
}

float CGameManager::GetSoundVolume() const {
    if (const PlayerProfile* player = CurrentPlayer())
        return player->VolumeSfx;
    const AudioManager* audio = GetAudioManager();
    return audio ? audio->GetSoundVolume() : 0.0f;
}
void CGameManager::SetSoundVolume(float volume) {
    if (!AcceptFiniteSetting(volume, "Sound volume", GetSoundVolume()))
        return;
    if (AudioManager* audio = GetAudioManager())
        audio->SetSoundVolume(volume);
    if (PlayerProfile* player = CurrentPlayer())
        player->VolumeSfx = volume;
}
float CGameManager::GetMusicVolume() const {
    if (const PlayerProfile* player = CurrentPlayer())
        return player->VolumeMusic;
    const AudioManager* audio = GetAudioManager();
    return audio ? audio->GetMusicVolume() : 0.0f;
}
void CGameManager::SetMusicVolume(float volume) {
    if (!AcceptFiniteSetting(volume, "Music volume", GetMusicVolume()))
        return;
    if (AudioManager* audio = GetAudioManager())
        audio->SetMusicVolume(volume);
    if (PlayerProfile* player = CurrentPlayer())
        player->VolumeMusic = volume;
}
float CGameManager::GetVoiceVolume() const {
    if (const PlayerProfile* player = CurrentPlayer())
        return player->VolumeVoice;
    const AudioManager* audio = GetAudioManager();
    return audio ? audio->GetVoiceVolume() : 0.0f;
}
void CGameManager::SetVoiceVolume(float volume) {
    if (!AcceptFiniteSetting(volume, "Voice volume", GetVoiceVolume()))
        return;
    if (AudioManager* audio = GetAudioManager())
        audio->SetVoiceVolume(volume);
    if (PlayerProfile* player = CurrentPlayer())
        player->VolumeVoice = volume;
}

bool CGameManager::GetFullScreen() const {
    if (const PlayerProfile* player = CurrentPlayer())
        return player->FullScreenMode;
    const CEngine* engine = GetEngine();
    return engine && !engine->GetPge()->System_GetStateBool(PGE_WINDOWED);
}

void CGameManager::SetFullScreen(bool full) {
    if (CApplication* app = GetApplication()) {
        app->GetPge()->Ini_SetInt("SYSTEM", "Windowed", full ? 0 : 1);
        app->SetFullScreenMode(full, false);
    }
    if (PlayerProfile* player = CurrentPlayer())
        player->FullScreenMode = full;
}

bool CGameManager::GetWideScreen() const {
    if (const PlayerProfile* player = CurrentPlayer())
        return player->WideScreenMode;
    const CEngine* engine = GetEngine();
    return engine && engine->GetPge()->System_GetStateBool(PGE_ALTERNATIVESIZE);
}

void CGameManager::SetWideScreen(bool wide) {
    if (CApplication* app = GetApplication()) {
        PGE* pge = app->GetPge();
        pge->Ini_SetInt("SYSTEM", "Widescreen", wide ? 1 : 0);
        pge->System_SetStateBool(PGE_ALTERNATIVESIZE, wide);
        app->OnWideScreenChanged();
    }
    if (PlayerProfile* player = CurrentPlayer())
        player->WideScreenMode = wide;
}

bool CGameManager::IsWidescreenModeSupported() const { return GetDesktopAspectRatio() > 1.34f; }

bool CGameManager::GetShowCustomCursor() const {
    if (const PlayerProfile* player = CurrentPlayer())
        return player->CustomCursorMode;
    const CApplication* app = GetApplication();
    return app && app->GetCursorMode() == DrawnCursor;
}

void CGameManager::SetShowCustomCursor(bool show) {
    if (CApplication* app = GetApplication())
        app->SetCursorMode(show ? DrawnCursor : HardwareCursor);
    if (PlayerProfile* player = CurrentPlayer())
        player->CustomCursorMode = show;
}

CGameManager& GetGameManager() {
    if (g_constructing)
        return *g_constructing;
    return CSingleton<CGameManager>::GetInstance();
}

} // namespace PelorinEngine
