#pragma once
// The root engine object: owns the platform interface and, once started, the managers.
// Exactly one exists; every subsystem reaches it through GetEngine().

#include "platform/PGE.h"

#include <memory>
#include <string>

class pgeResourceManager;

namespace PelorinEngine {

class AudioManager;
class EntityManager;

class CEngine {
public:
    CEngine();
    virtual ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

    virtual bool OnFrame(float dt);
    virtual bool OnRender();
    virtual bool OnGfxRestore();
    virtual bool OnFocusLost();
    virtual bool OnFocusGain();
    virtual bool OnExitRequest();
    virtual bool OnSessionLock();
    virtual bool OnSessionUnlock();

    // Seeds the random generator from the clock and runs the frame loop until it ends.
    void Run();

    PGE* GetPge() const { return pge_; }
    // Null until Start has run.
    EntityManager* GetEntityManager() const { return entityManager_.get(); }
    pgeResourceManager* GetResourceManager() const { return resourceManager_.get(); }
    AudioManager* GetAudioManager() const { return audioManager_.get(); }
    const std::string& GetUserDataFolder() const { return userDataFolder_; }
    const std::u16string& GetVersion() const { return version_; }
    bool IsQuitting() const { return quit_; }
    float GetFullScreenWidth() const { return fullScreenWidth_; }
    float GetFullScreenHeight() const { return fullScreenHeight_; }
    float GetMouseX() const { return mouseX_; }
    float GetMouseY() const { return mouseY_; }
    // Where the game takes the mouse to be until the next frame reads it again.
    void SetMousePosition(float x, float y) {
        mouseX_ = x;
        mouseY_ = y;
    }
    float GetTimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    const std::string& GetCursorSpriteName() const { return cursorSpriteName_; }
    void SetCursorSpriteName(const std::string& name) { cursorSpriteName_ = name; }

protected:
    // Applies the engine's settings to the platform before its window exists.
    void ConfigurePge();
    // Opens the audio device, the log, the window and the managers; false when the game
    // cannot run (a missing audio device only makes it silent).
    bool Start();

    // The platform's callbacks; each forwards to the global engine object and keeps
    // exceptions from crossing the frame.
    static bool OnPgeFrame();
    static bool OnPgeRender();

private:
    // Warns about a settings file the platform will read as settings it is not: unreadable,
    // or with a line that is no section, key or comment. Nothing is changed in it.
    void CheckSettingsFile(const std::string& path);
    // Removes what saves killed half way left in the folders the engine writes, and tells
    // how many.
    void RemoveInterruptedSaves();

protected:

    int iconId_ = 0;
    std::string settingsFile_ = "application.cfg";
    std::string platformLogFile_;
    std::string dataPack_ = "data.pak";
    std::string cursorSpriteName_ = "Cursor";
    std::u16string title_ = u"Pelorin Application";
    std::u16string version_;
    std::string userDataFolder_;
    bool quit_ = false;
    PGE* pge_ = nullptr;
    std::unique_ptr<pgeResourceManager> resourceManager_;
    std::unique_ptr<EntityManager> entityManager_;
    std::unique_ptr<AudioManager> audioManager_;
    float frameRate_ = 400.0f;
    float wideViewWidth_ = -1.0f, wideViewHeight_ = -1.0f;
    float designWidth_ = 1024.0f, designHeight_ = 768.0f;
    float fullScreenWidth_ = 1024.0f, fullScreenHeight_ = 768.0f;
    float mouseX_ = 0.0f, mouseY_ = 0.0f;
    float timeScale_ = 1.0f;
};

// The one engine object, or null outside its lifetime.
CEngine* GetEngine();

} // namespace PelorinEngine
