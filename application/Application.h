#pragma once
// The engine plus what every game shares: display checks and fix-ups, window-mode
// switching, focus handling and messages.

#include "application/Cursor.h"
#include "application/CursorDisplayMode.h"
#include "application/Engine.h"
#include "EntityManager/RenderContext.h"

#include <memory>

#include <string>

namespace PelorinEngine {

class CApplication : public CEngine {
public:
    CApplication() = default;
    ~CApplication() override;

    bool OnFrame(float dt) override;
    bool OnRender() override;
    bool OnFocusLost() override;
    bool OnFocusGain() override;
    bool OnSessionUnlock() override;

    virtual bool Init();
    virtual void OnHook() {}
    virtual void OnExit() {}
    virtual void DisplayMessage(const std::string& title, const std::string& text);
    virtual void OnFullScreenChanged() {}
    virtual void OnWideScreenChanged() {}

    // Switches between full screen and a window, refusing what the display cannot do.
    void SetFullScreenMode(bool full, bool silent);
    bool IsForcedFullScreen() const { return forcedFullScreen_; }

    // Hides or shows the system cursor for the mode and sets the system cursor it shows;
    // values above 4 are only stored.
    void SetCursorMode(ECursorDisplayMode mode);
    ECursorDisplayMode GetCursorMode() const { return cursorDisplayMode_; }
    // The custom cursor drawn or shown now; empty before the first.
    const std::shared_ptr<CCursor>& GetCurrentCursor() const { return currentCursor_; }

protected:
    // Makes the cursor the current one and shows its system cursor in the hardware mode.
    void ApplyCustomCursor(const std::shared_ptr<CCursor>& cursor);
    // Outside the window the system's arrow shows; back inside, the mode from before.
    void TrackMouseOutsideWindow();
    void DrawCustomCursor(float x, float y) const;

    // True when the design size fits the work area or a matching full-screen mode exists.
    bool CheckResolution();
    bool HasFullScreenMode() const;
    void EnsureFullScreenFits();
    void UseAlternativeSizeIfNeeded();
    void DropAlternativeSizeIfNeeded();
    void ForceWindowIfNoMode();
    void ReadWorkArea();
    // A native message box owned by the window, with the warning icon.
    void ShowMessageBox(const std::string& title, const std::string& text);
    // The before-toggle check: leaving full screen is refused while it is forced.
    bool CanToggleWindowed();

    bool forcedFullScreen_ = false;
    bool fixupRunning_ = false;
    bool drawCustomCursor_ = true;
    bool trackMouseOutside_ = true;
    int workAreaWidth_ = 0;
    int workAreaHeight_ = 0;
    bool skipNextResolutionCheck_ = false;
    ECursorDisplayMode cursorDisplayMode_ = SystemCursor;
    std::shared_ptr<CCursor> currentCursor_;
    // While the mouse is outside the window: the mode to restore when it comes back.
    bool mouseOutside_ = false;
    ECursorDisplayMode modeBeforeOutside_ = SystemCursor;
    bool deviceLostAtFocusLoss_ = true;

private:
    bool imageLibraryStarted_ = false;
    // Published as the global render context from initialisation until destruction.
    std::unique_ptr<CRenderContext> renderContext_;

    friend class FixupGuard;
};

// The engine as an application; null before it exists or when it is another kind.
CApplication* GetApplication();

} // namespace PelorinEngine
