/*
 * Carries out the requests of the player profiles on the running application, mostly by forwarding
 * each call to it. No setting is stored here, so the getters report the current state of the
 * application or platform.
 */
#include "application/ProfileHost.h"

#include "application/Application.h"
#include "audio/AudioManager.h"
#include "foundation/DisplayModes.h"
#include "foundation/TextConvert.h"

#include <ctime>

namespace PelorinEngine {

void CProfileHost::SetVolumes(float music, float sound, float voice) {
    // Without an audio manager the volumes are dropped, not kept for later.
    if (AudioManager* audio = app_.GetAudioManager()) {
        audio->SetMusicVolume(music);
        audio->SetSoundVolume(sound);
        audio->SetVoiceVolume(voice);
    }
}

void CProfileHost::SetFullScreenMode(bool full, bool silent) { app_.SetFullScreenMode(full, silent); }

bool CProfileHost::IsWindowed() const { return app_.GetPge()->System_GetStateBool(PGE_WINDOWED); }

void CProfileHost::SetWideScreen(bool wide) {
    // Set before the notification, so a handler that reads the state finds the new value.
    app_.GetPge()->System_SetStateBool(PGE_ALTERNATIVESIZE, wide);
    app_.OnWideScreenChanged();
}

bool CProfileHost::IsWideScreen() const { return app_.GetPge()->System_GetStateBool(PGE_ALTERNATIVESIZE); }

// The namespace is spelled out because the bare name would find this member and recurse without
// end.
float CProfileHost::GetDesktopAspectRatio() const { return PelorinEngine::GetDesktopAspectRatio(); }

void CProfileHost::SetCursorMode(int mode) { app_.SetCursorMode(static_cast<ECursorDisplayMode>(mode)); }

int CProfileHost::GetCursorMode() const { return app_.GetCursorMode(); }

std::string CProfileHost::GetUserDataFolder() const { return app_.GetUserDataFolder(); }

std::string CProfileHost::GetVersionText() const { return WideToUtf8(app_.GetVersion()); }

std::tm CProfileHost::LocalTimeNow() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the local struct, not the static buffer localtime shares between callers.
    localtime_r(&now, &local);
    return local;
}

} // namespace PelorinEngine
