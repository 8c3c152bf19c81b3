#pragma once
// The game-level services scripts reach as "GM": the screen controller of the game, the game
// timer of timed script actions, and the settings of the options screens. Constructing it
// installs the script archive loader and runs the game's first script.

#include "EntityManager/ScreenController.h"
#include "EntityManager/Timer.h"

#include <optional>
#include <string>

namespace PelorinEngine {

class CGameManager : public CScreenController {
public:
    // Drops the game timer's actions, then the screen history.
    ~CGameManager() override;
    CGameManager(const CGameManager&) = delete;
    CGameManager& operator=(const CGameManager&) = delete;

    Timer& GetTimer() { return timer_; }
    bool IsTimerPaused() const { return timerPaused_; }
    void SetTimerPaused(bool paused) { timerPaused_ = paused; }
    // The frame's step of the game timer; nothing while it is paused.
    void UpdateTimer(float dt);

    // The settings of the options screens. Setters change the running engine and record the
    // choice for the player; getters answer what the player chose. Without an audio device
    // the volumes have no engine side and read 0.
    float GetSoundVolume() const;
    void SetSoundVolume(float volume);
    float GetMusicVolume() const;
    void SetMusicVolume(float volume);
    float GetVoiceVolume() const;
    void SetVoiceVolume(float volume);
    bool GetFullScreen() const;
    // Writes "Windowed" first, so the choice holds at the next start even when the display
    // refuses the switch now.
    void SetFullScreen(bool full);
    bool GetWideScreen() const;
    void SetWideScreen(bool wide);
    // A desktop wider than 4:3.
    bool IsWidescreenModeSupported() const;
    bool GetShowCustomCursor() const;
    void SetShowCustomCursor(bool show);

    // Why the game's first script could not be loaded from the archive at construction
    // (missing, damaged, or not deciphered with the settings); nothing when it was loaded,
    // whether or not it ran cleanly.
    const std::optional<std::string>& GetFirstScriptFailure() const { return firstScriptFailure_; }

protected:
    CGameManager();

private:
    Timer timer_;
    bool timerPaused_ = false;
    std::optional<std::string> firstScriptFailure_;
};

// The process-wide game manager, created on first use and destroyed at process exit.
CGameManager& GetGameManager();

} // namespace PelorinEngine
