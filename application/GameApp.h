#pragma once
// The application as a game: design and wide-view sizes, the chosen full-screen mode, the
// game manager and its scripts, cursor resources and the exit sequence.

#include "application/Application.h"
#include "application/ProfileHost.h"
#include "application/WebAddressFile.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace PelorinEngine {

class GameApp : public CApplication {
public:
    GameApp();
    ~GameApp() override;

    bool OnFrame(float dt) override;
    bool OnRender() override;
    bool OnFocusLost() override;
    bool OnFocusGain() override;
    bool OnExitRequest() override;
    bool Init() override;
    void OnExit() override;
    // The scripts' "DisplayMessage" once they are ready; a native message box before.
    void DisplayMessage(const std::string& title, const std::string& text) override;
    void OnFullScreenChanged() override;
    void OnWideScreenChanged() override;

    // Script services of the "GameApp" class.
    float GetCurrentTime() const;
    bool IsFullScreen() const;
    bool IsWideScreen() const;
    void Minimize();
    void SetTrackMouseNotOverWindow(bool track) { trackMouseOutside_ = track; }

    // The cursor of that name from the cache, made on first use from the resource script's
    // animation of that name, becomes current.
    void SetCustomCursor(const std::string& name);
    // The same once `seconds` of frames have passed.
    void SetTimedCursor(const std::string& name, float seconds);
    // The identifier whose hardware cursor the named cursor gets (0: none).
    void RegisterCursor(const std::string& name, int id) { cursorResourceIds_[name] = id; }
    // Opens the web address on the first line of the text file with the desktop's browser.
    // Anything but one http:// or https:// address is refused with a Warning.
    void OpenUrlFromFile(const std::string& path);

protected:
    std::string timedCursorName_;
    float timedCursorCountdown_ = 0.0f;
    bool scriptsReady_ = false;
    std::map<std::string, int> cursorResourceIds_;
    std::map<std::string, std::shared_ptr<CCursor>> cursorCache_;
    // Parsed into the resource-script manager at Init, its group 1 loaded; none by default.
    std::string_view builtInResourceScript_;

private:
    // Empties the resource-script manager, parses the built-in script into it and loads
    // its group 1.
    void LoadBuiltInResources();
    // Reads the players and applies the current player's options (or the defaults).
    void LoadPlayers();

    // The hardware cursor made from a cursor's own art: the system cursor of a registered
    // cursor; null when it has no art or the system cannot make one (told once).
    pgeCursor MakeHardwareCursor(const std::string& name, pgeAnimation* animation);

    bool exiting_ = false;
    bool toldNoHardwareCursor_ = false;
    // What the player profiles apply their options to; set from Init on.
    std::unique_ptr<CProfileHost> profileHost_;
};

// The global engine object as a game, or null.
GameApp* GetGameApp();

} // namespace PelorinEngine
