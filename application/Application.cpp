/*
 * Settles how the game fits the display and keeps that true while it runs. Init compares the
 * design size with the work area, then runs a chain of fix-ups that may force full screen, switch
 * the alternative size or fall back to a window, before it starts the engine. Regaining focus
 * repeats part of that chain on a freshly read work area. The forced flag set there governs later
 * mode switches. The rest keeps the mouse cursor in step with its mode and passes focus changes on
 * to video and audio.
 */
#include "application/Application.h"

#include "EntityManager/Entity/Video/VideoEntity.h"
#include "audio/AudioManager.h"

#include "foundation/DisplayModes.h"
#include "foundation/LogWriter.h"
#include "foundation/MessageBox.h"
#include "foundation/StringTable.h"
#include "host/window/DisplaySource.h"
#include "platform/PGEHost.h"
#include "platform/pgeAnimation.h"

#include <FreeImage.h>

#include <charconv>

namespace PelorinEngine {

// Marks a display fix-up as running; a nested one (through a mode-change notification)
// then does nothing.
class FixupGuard {
public:
    explicit FixupGuard(CApplication& app) : app_(app), entered_(!app.fixupRunning_) {
        if (entered_)
            app_.fixupRunning_ = true;
    }
    // Just the guard that set the flag clears it; if a nested one did too, a further fix-up could
    // start while the outer one still runs.
    ~FixupGuard() {
        if (entered_)
            app_.fixupRunning_ = false;
    }
    bool Entered() const { return entered_; }

private:
    CApplication& app_;
    bool entered_;
};

namespace {

std::string Text(const char* key) { return CStringTable::GetInstance().GetString(key); }

// Numbers in their shortest decimal form (1366, 768, 0.5).
std::string Shortest(float value) {
    // The shortest form of a float fits well within 32 characters. to_chars writes no terminator,
    // so the string is built up to result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

CApplication* GetApplication() { return dynamic_cast<CApplication*>(GetEngine()); }

CApplication::~CApplication() {
    // The global pointer goes before the context it points to, and stays if another context has
    // been published since.
    if (renderContext_ && GetRenderContext() == renderContext_.get())
        SetRenderContext(nullptr);
    renderContext_.reset();
    if (imageLibraryStarted_)
        FreeImage_DeInitialise();
    currentCursor_.reset();
}

bool CApplication::Init() {
    FreeImage_Initialise(FALSE);
    imageLibraryStarted_ = true;
    ReadWorkArea();
    // These lambdas capture nothing and look the application up at call time; without one, the
    // first does nothing and the second refuses the toggle.
    pge_->System_SetStateFunc(PGE_AFTERTOGGLEFUNC, [] {
        if (CApplication* app = GetApplication())
            app->OnFullScreenChanged();
        return false;
    });
    pge_->System_SetStateFunc(PGE_BEFORETOGGLEFUNC, [] {
        CApplication* app = GetApplication();
        return app ? app->CanToggleWindowed() : false;
    });
    ConfigurePge();
    if (!CheckResolution()) {
        CLogWriter::GetInstance().Error("Resolution is not supported.");
        ShowMessageBox(Text("ERRORS"), Text("RESOLUTION_NOT_SUPPORTED"));
        return false;
    }
    // The order matters: the first step may enter full screen, the two size steps act in full
    // screen alone, and the last falls back to a window once no size has a mode.
    EnsureFullScreenFits();
    UseAlternativeSizeIfNeeded();
    DropAlternativeSizeIfNeeded();
    ForceWindowIfNoMode();
    if (!Start())
        return false;
    CLogWriter::GetInstance().Info("Resolution for widescreen selected: " + Shortest(fullScreenWidth_) + " x " +
                                   Shortest(fullScreenHeight_));
    renderContext_ = std::make_unique<CRenderContext>();
    SetRenderContext(renderContext_.get());
    pge_->System_SetStateBool(PGE_ZBUFFER, false);
    return true;
}

void CApplication::ReadWorkArea() {
    const host::DisplaySize area = host::Display().WorkArea();
    workAreaWidth_ = area.width;
    workAreaHeight_ = area.height;
}

bool CApplication::HasFullScreenMode() const {
    return IsDisplayModeAvailable(static_cast<int>(designWidth_), static_cast<int>(designHeight_)) ||
           IsDisplayModeAvailable(static_cast<int>(fullScreenWidth_), static_cast<int>(fullScreenHeight_));
}

bool CApplication::CheckResolution() {
    // Both sides must fit: a 1024 x 768 design on a 1366 x 728 work area fails on height (768 >
    // 728), so a full-screen mode is then required.
    if (designWidth_ <= workAreaWidth_ && designHeight_ <= workAreaHeight_)
        return true;
    return HasFullScreenMode();
}

void CApplication::EnsureFullScreenFits() {
    FixupGuard guard(*this);
    if (!guard.Entered())
        return;
    // Worked out anew on each run, so the flag drops again once the design size fits. It is also
    // set when already in full screen, where it blocks the way back to a window.
    forcedFullScreen_ = !(designWidth_ <= workAreaWidth_ && designHeight_ <= workAreaHeight_);
    if (forcedFullScreen_ && pge_->System_GetStateBool(PGE_WINDOWED)) {
        ShowMessageBox(Text("WARNING"), Text("FORCING_FULLSCREEN"));
        SetFullScreenMode(true, false);
    }
}

void CApplication::UseAlternativeSizeIfNeeded() {
    FixupGuard guard(*this);
    if (!guard.Entered() || pge_->System_GetStateBool(PGE_WINDOWED))
        return;
    if (!IsDisplayModeAvailable(static_cast<int>(designWidth_), static_cast<int>(designHeight_))) {
        pge_->System_SetStateBool(PGE_ALTERNATIVESIZE, true);
        OnWideScreenChanged();
    }
}

void CApplication::DropAlternativeSizeIfNeeded() {
    FixupGuard guard(*this);
    if (!guard.Entered() || pge_->System_GetStateBool(PGE_WINDOWED))
        return;
    // Undoes the previous step when the full-screen size has no mode either. With only the design
    // size missing, the alternative size stays on; with both missing, it goes on, then off, and
    // ForceWindowIfNoMode takes over.
    if (!IsDisplayModeAvailable(static_cast<int>(fullScreenWidth_), static_cast<int>(fullScreenHeight_))) {
        pge_->System_SetStateBool(PGE_ALTERNATIVESIZE, false);
        OnWideScreenChanged();
    }
}

void CApplication::ForceWindowIfNoMode() {
    FixupGuard guard(*this);
    if (!guard.Entered() || pge_->System_GetStateBool(PGE_WINDOWED))
        return;
    // Init and OnFocusGain come here after CheckResolution has passed, so having no mode means the
    // design size fits the work area; full screen is then not forced and the switch below is not
    // refused.
    if (!HasFullScreenMode()) {
        ShowMessageBox(Text("WARNING"), Text("FORCING_WINDOW"));
        SetFullScreenMode(false, false);
    }
}

// Does nothing when the wanted mode is already set. A silent call is refused under the same
// conditions as any other, but without a message.
void CApplication::SetFullScreenMode(bool full, bool silent) {
    if (full == !pge_->System_GetStateBool(PGE_WINDOWED))
        return;
    if (full && !HasFullScreenMode()) {
        if (!silent)
            DisplayMessage(Text("WARNING"), Text("FULLSCREEN_NOT_SUPPORTED"));
        return;
    }
    if (!full && forcedFullScreen_) {
        if (!silent)
            DisplayMessage(Text("WARNING"), Text("CANNOT_SWITCH_WINDOWED"));
        return;
    }
    // The same check the platform runs before its own toggle; the after-toggle
    // notification is not sent on this path.
    if (CanToggleWindowed())
        pge_->System_SetStateBool(PGE_WINDOWED, !full);
}

namespace {

pgeCursor StandardArrow() {
    PGEHost* host = pgeHost();
    return host ? host->System_GetStandardCursor(pgeStandardCursor::Arrow) : nullptr;
}

void ShowSystemCursor(pgeCursor cursor) {
    // SDL shows a new cursor at once: nothing has to move the mouse to make it appear. A warp
    // to the pointer's own place is left out: it queues a motion event of its own, and the
    // platform's warp, into the window, would pull a pointer that is outside back in.
    if (PGEHost* host = pgeHost())
        host->System_SetCursor(cursor);
}

// The hardware cursor of the current record, or the arrow.
pgeCursor HardwareOrArrow(const std::shared_ptr<CCursor>& cursor) {
    return cursor && cursor->GetSystemCursor() ? cursor->GetSystemCursor() : StandardArrow();
}

} // namespace

// An unchanged mode returns early, so a caller that must have the cursor applied again has to
// change the stored mode first.
void CApplication::SetCursorMode(ECursorDisplayMode mode) {
    if (mode == cursorDisplayMode_)
        return;
    cursorDisplayMode_ = mode;
    switch (mode) {
    case HiddenCursor:
        pge_->System_SetStateBool(PGE_HIDEMOUSE, true);
        ShowSystemCursor(nullptr);
        break;
    case DrawnCursor: pge_->System_SetStateBool(PGE_HIDEMOUSE, true); break;
    case HardwareCursor:
        pge_->System_SetStateBool(PGE_HIDEMOUSE, false);
        ShowSystemCursor(HardwareOrArrow(currentCursor_));
        break;
    case SystemCursor:
    case SystemCursorWithBadge:
        pge_->System_SetStateBool(PGE_HIDEMOUSE, false);
        ShowSystemCursor(StandardArrow());
        break;
    }
}

void CApplication::ApplyCustomCursor(const std::shared_ptr<CCursor>& cursor) {
    if (cursor == currentCursor_)
        return;
    currentCursor_ = cursor;
    ShowSystemCursor(cursorDisplayMode_ == HardwareCursor ? HardwareOrArrow(cursor) : StandardArrow());
}

// Runs once a frame and acts on crossings. Leaving in HardwareCursor saves 3, stores 0 and shows
// the arrow; coming back stores -1, so that SetCursorMode(3) does not return early. With 0 stored,
// DrawCustomCursor paints nothing while the pointer is outside.
void CApplication::TrackMouseOutsideWindow() {
    if (pge_->Input_IsMouseOver()) {
        if (mouseOutside_) {
            mouseOutside_ = false;
            const ECursorDisplayMode saved = modeBeforeOutside_;
            // The stored mode may already equal the saved one (hidden before leaving, or set
            // so by a script meanwhile): the mode is applied again all the same, so the
            // arrow shown outside never stays.
            cursorDisplayMode_ = static_cast<ECursorDisplayMode>(-1);
            SetCursorMode(saved);
        }
        return;
    }
    if (!mouseOutside_) {
        mouseOutside_ = true;
        modeBeforeOutside_ = cursorDisplayMode_;
        if (modeBeforeOutside_ != HiddenCursor) {
            cursorDisplayMode_ = HiddenCursor;
            pge_->System_SetStateBool(PGE_HIDEMOUSE, true);
            ShowSystemCursor(nullptr);
        }
    }
    // Outside the client area (the title bar, the border, beyond the window) the arrow shows,
    // while the stored mode keeps its value.
    if (cursorDisplayMode_ != SystemCursor) {
        pge_->System_SetStateBool(PGE_HIDEMOUSE, false);
        ShowSystemCursor(StandardArrow());
    }
}

void CApplication::DrawCustomCursor(float x, float y) const {
    pgeAnimation* animation = currentCursor_ ? currentCursor_->GetAnimation() : nullptr;
    if (!animation)
        return;
    // The other modes paint nothing here. The badge sits off the pointer so the arrow stays
    // visible: with the pointer at (100, 50) it is drawn at (120, 65).
    if (cursorDisplayMode_ == DrawnCursor)
        animation->Render(x, y);
    else if (cursorDisplayMode_ == SystemCursorWithBadge && currentCursor_->DrawsBeside())
        animation->RenderEx(x + 20.0f, y + 15.0f, 0.0f, 0.7f, 0.7f);
}

bool CApplication::CanToggleWindowed() {
    if (pge_->System_GetStateBool(PGE_WINDOWED) || !forcedFullScreen_)
        return true;
    DisplayMessage(Text("WARNING"), Text("CANNOT_SWITCH_WINDOWED"));
    return false;
}

// Refused mode switches are reported through this virtual method, so a subclass can show them its
// own way; the display fix-ups call the native box directly.
void CApplication::DisplayMessage(const std::string& title, const std::string& text) {
    ShowMessageBox(title, text);
}

void CApplication::ShowMessageBox(const std::string& title, const std::string& text) {
    PGEHost* platform = pgeHost();
    host::Window* owner = platform && platform->GetWindow().IsOpen() ? &platform->GetWindow() : nullptr;
    // The qualified name is needed: this member hides the free function. Without an open window
    // the box has no owner.
    PelorinEngine::ShowMessageBox(title, text, false, owner);
}

bool CApplication::OnFrame(float dt) {
    if (pgeAnimation* animation = currentCursor_ ? currentCursor_->GetAnimation() : nullptr)
        if (animation->IsPlaying())
            animation->Update(dt);
    if (trackMouseOutside_)
        TrackMouseOutsideWindow();
    constexpr int kAlt = 18;
    constexpr int kEnter = 13;
    // Goes through the platform's own toggle, so the before and after functions set in Init both
    // run, unlike in SetFullScreenMode.
    if (pge_->Input_GetKeyState(kAlt) && pge_->Input_KeyDown(kEnter))
        pge_->System_ToggleWindowed();
    return false;
}

bool CApplication::OnRender() {
    if (renderContext_)
        renderContext_->Advance();
    if (currentCursor_ && drawCustomCursor_)
        DrawCustomCursor(mouseX_, mouseY_);
    return false;
}

bool CApplication::OnFocusLost() {
    drawCustomCursor_ = false;
    if (entityManager_)
        StopVideosAtFocusLoss(*entityManager_);
    if (audioManager_)
        audioManager_->OnFocusLost();
    deviceLostAtFocusLoss_ = pge_->Gfx_CheckDeviceLost();
    return false;
}

bool CApplication::OnFocusGain() {
    drawCustomCursor_ = true;
    // The display is checked again because it may have changed while another program had the
    // focus. A session unlock skips one check, and so does a device found lost at focus loss. That
    // flag starts as true, so a focus gain with no loss before it skips the check too.
    if (skipNextResolutionCheck_) {
        skipNextResolutionCheck_ = false;
    } else if (!deviceLostAtFocusLoss_ && !quit_) {
        ReadWorkArea();
        if (CheckResolution()) {
            EnsureFullScreenFits();
            ForceWindowIfNoMode();
        } else {
            OnExit();
            ShowMessageBox(Text("ERRORS"), Text("RESOLUTION_NOT_SUPPORTED"));
        }
    }
    if (audioManager_)
        audioManager_->OnFocusGain();
    if (entityManager_)
        GoVideosAtFocusGain(*entityManager_);
    return false;
}

bool CApplication::OnSessionUnlock() {
    skipNextResolutionCheck_ = true;
    return false;
}

} // namespace PelorinEngine
