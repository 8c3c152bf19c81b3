// The window, its events, mode switching and the power status.
#include "platform/PGE_Impl.h"

#include "foundation/MessageBox.h"
#include "host/window/DisplaySource.h"
#include "host/window/Power.h"

#include <cstdio>

namespace {

// Opens the window and the drawing device, switches screen modes and turns window events into
// state changes and queued input. System_Initiate opens the window first; GraphicsInitiate then
// fills one mode record each for windowed, full-screen and alternative use and sets up backend and
// renderer. CurrentRecord picks the record from windowed_ and alternativeSize_, and mode changes
// read it through there. A record with an Unknown format marks a mode that cannot be used.
constexpr int kVkF4 = 115;
constexpr int kVkLeftWin = 91;
constexpr int kVkRightWin = 92;

const char* FormatName(host::PixelFormat format) {
    switch (format) {
    case host::PixelFormat::R5G6B5: return "R5G6B5";
    case host::PixelFormat::X1R5G5B5: return "X1R5G5B5";
    case host::PixelFormat::A1R5G5B5: return "A1R5G5B5";
    case host::PixelFormat::X8R8G8B8: return "X8R8G8B8";
    case host::PixelFormat::A8R8G8B8: return "A8R8G8B8";
    default: return "UNKNOWN";
    }
}

} // namespace

// The window has to exist before the icon, the pointer position and the GL backend are asked of
// it, so its creation comes ahead of them all.
bool PGE_Impl::System_Initiate() {
    System_Log("Start init graphic engine.");
    if (!host::EnsureVideo()) {
        PostError("Can't register window class");
        return false;
    }
    // The window opens at the design size; a full-screen mode is applied once the drawing
    // device has chosen it. Inside a parent window it is always windowed.
    closed_ = false;
    if (parent_)
        windowed_ = true;
    // The window's own buffers are the back buffer when they match it.
    host::GlBackend::RequestWindowBuffers(zbuffer_);
    const bool created =
        parent_ ? window_.CreateInside(titleUtf8_, reinterpret_cast<uintptr_t>(parent_), screenWidth_, screenHeight_)
                : window_.Create(titleUtf8_, screenWidth_, screenHeight_, false);
    if (!created) {
        PostError("Can't create window");
        return false;
    }
    if (!icon_.empty())
        ApplyIcon();
    // Zero makes Random_Seed take the clock as the seed.
    Random_Seed(0);
    UpdatePowerStatus();
    InitInput();

    if (!GraphicsInitiate()) {
        PelorinEngine::ShowMessageBox("Error", "Can't initialize graphic engine.\nThe game will be shutdown.", true,
                                      nullptr);
        System_Shutdown();
        return false;
    }
    SampleSoundInit();
    renderer_.Clear(0xFF000000);
    // Reset after the graphics are up, so the time spent on setting up is not counted.
    timer_.Reset(clock_->NowMs());
    nesting_ = 0;
    return true;
}

// Settles on a usable mode before building anything: from one full-screen size to the other, and
// to a window if neither was found.
bool PGE_Impl::GraphicsInitiate() {
    const host::DisplayMode desktop = host::Display().Desktop();
    if (desktop.format == host::PixelFormat::Unknown) {
        PostError("Can't determine desktop video mode");
        // The windowed record takes its format from the desktop, so a windowed start ends here
        // without one; full screen goes on with the records searched below.
        if (windowed_)
            return false;
    }
    windowedRecord_ = {desktop.format, screenWidth_, screenHeight_, true};

    const auto modes = host::Display().Modes();
    const bool only16 = screenBpp_ == 16;
    char message[96];
    // A failed search is posted but does not end the start, since the other size or a window may
    // still serve.
    if (!SearchDisplayMode(modes, screenWidth_, screenHeight_, only16, fullRecord_)) {
        std::snprintf(message, sizeof message, "SetParametrs: %d, %d, %d, 0.", 1, screenWidth_, screenHeight_);
        PostError(message);
    }
    if (!SearchDisplayMode(modes, altScreenWidth_, altScreenHeight_, only16, altRecord_)) {
        std::snprintf(message, sizeof message, "SetParametrs: %d, %d, %d, 0.", 2, altScreenWidth_, altScreenHeight_);
        PostError(message);
    }
    if (fullRecord_.format == host::PixelFormat::Unknown && altRecord_.format == host::PixelFormat::Unknown) {
        PostError("Can't find appropriate full screen video mode");
        windowed_ = true;
    }
    // If both full-screen records were unusable, windowed_ was set just above, so turning the
    // choice over here lands on a usable one.
    if (!windowed_ && !Gfx_IsModeAvailable(false, alternativeSize_))
        alternativeSize_ = !alternativeSize_;
    // One negative size is enough to replace both: a view of -1 by 600 on an 800 by 480 design
    // becomes 800 by 480.
    if (wideViewWidth_ < 0 || wideViewHeight_ < 0) {
        wideViewWidth_ = screenWidth_;
        wideViewHeight_ = screenHeight_;
    }
    // Read only after the fallbacks above, since they decide which record is current.
    screenBpp_ = FormatDepth(CurrentRecord().format);

    if (!backend_) {
        auto gl = std::make_unique<host::GlBackend>();
        if (!gl->Create(window_, fps_ == -1)) {
            PostError("Can't create D3D device");
            return false;
        }
        // A plain pointer to the object backend_ owns, taken before the move. It is not set when a
        // backend was there already, so code that uses gl_ tests it first.
        gl_ = gl.get();
        backend_ = std::move(gl);
    }
    if (!windowed_ && !window_.SetMode(CurrentRecord().width, CurrentRecord().height, true)) {
        GraphicsShutdown();
        PostError("Can't create D3D device");
        return false;
    }
    renderer_.SetZBuffer(zbuffer_);
    renderer_.SetTextureFilter(textureFilter_);
    renderer_.SetTextureClamp(textureClamp_);
    renderer_.SetStencil(stencil_);
    if (!renderer_.Setup(backend_.get(), CurrentLetterbox(), zbuffer_)) {
        GraphicsShutdown();
        PostError("Can't create D3D device");
        return false;
    }
    const ModeRecord& mode = CurrentRecord();
    System_Log("Mode: %d x %d x %s", mode.width, mode.height, FormatName(mode.format));
    return true;
}

// The renderer holds the backend by plain pointer and so shuts down while it still exists. gl_
// points to the same object and must be cleared with it.
void PGE_Impl::GraphicsShutdown() {
    renderer_.Shutdown();
    backend_.reset();
    gl_ = nullptr;
}

const ModeRecord& PGE_Impl::CurrentRecord() const {
    if (windowed_)
        return windowedRecord_;
    return alternativeSize_ ? altRecord_ : fullRecord_;
}

// Answers for the mode asked about, not the present one; alternativeSize makes no difference when
// windowed is true.
bool PGE_Impl::Gfx_IsModeAvailable(bool windowed, bool alternativeSize) {
    const ModeRecord& record = windowed ? windowedRecord_ : (alternativeSize ? altRecord_ : fullRecord_);
    return record.format != host::PixelFormat::Unknown;
}

// The flag must be one of the members CurrentRecord reads, because ApplyModeRecord learns of the
// new mode only through it. That is why it is set before the attempt and put back if the attempt
// fails.
void PGE_Impl::SwitchMode(bool& flag, bool value) {
    const bool old = flag;
    flag = value;
    if (!ApplyModeRecord()) {
        // Put the old mode back everywhere, not only in the state.
        flag = old;
        // Looked up after the flag is back, so this is the old mode's record.
        const ModeRecord& record = CurrentRecord();
        window_.SetMode(record.width, record.height, !record.windowed);
        renderer_.Restore(CurrentLetterbox());
    }
    // Runs on both paths, so the depth matches whichever mode is now current.
    screenBpp_ = FormatDepth(CurrentRecord().format);
}

// Applies the current record to the window, then the renderer, then the game's restore function,
// and stops at the first that fails. Only a refusal by the window strikes the record out; after
// the other failures the mode may be tried again.
bool PGE_Impl::ApplyModeRecord() {
    // A reference and not a copy, since striking out a refused mode must change the stored record.
    ModeRecord& record = CurrentRecord();
    const auto failed = [&record, this](const char* what) {
        System_Log("%s - Width %d, Height %d, Windowed %d", what, record.width, record.height, record.windowed ? 1 : 0);
    };
    if (!window_.SetMode(record.width, record.height, !record.windowed)) {
        // A mode the display refused once is not offered again.
        failed("D3DDevice Reset");
        record.format = host::PixelFormat::Unknown;
        return false;
    }
    if (!renderer_.Restore(CurrentLetterbox())) {
        failed("Init Lost");
        return false;
    }
    if (funcs_[PGE_GFXRESTOREFUNC] && !funcs_[PGE_GFXRESTOREFUNC]())
        return false;
    return true;
}

void PGE_Impl::System_Shutdown() {
    System_Log("Finishing starting.");
    ClearInputQueue();
    // The backend was created on the window, so it goes before the window is destroyed.
    GraphicsShutdown();
    // The cursors belong to the game, which may free them once the window is gone.
    System_SetCursor(nullptr);
    window_.Destroy();
    closed_ = false;
    System_Log("Finishing complete.");
}

// The function called before the switch may veto it by returning false; then nothing changes and
// the one after it is not called. True does not tell whether the new mode took hold.
bool PGE_Impl::System_ToggleWindowed() {
    if (funcs_[PGE_BEFORETOGGLEFUNC] && !funcs_[PGE_BEFORETOGGLEFUNC]())
        return false;
    System_SetStateBool(PGE_WINDOWED, !windowed_);
    if (funcs_[PGE_AFTERTOGGLEFUNC])
        funcs_[PGE_AFTERTOGGLEFUNC]();
    return true;
}

// Follows the window's size only inside a parent; otherwise the design size stands. The sizes are
// stored before Restore because CurrentLetterbox reads them, and the mouse mapping follows them
// too.
void PGE_Impl::ResizeWindowedBuffer(int width, int height) {
    if (!parent_)
        return;
    windowedRecord_.width = width;
    windowedRecord_.height = height;
    screenWidth_ = width;
    screenHeight_ = height;
    if (renderer_.Restore(CurrentLetterbox()) && funcs_[PGE_GFXRESTOREFUNC])
        funcs_[PGE_GFXRESTOREFUNC]();
}

void PGE_Impl::UpdatePowerStatus() { powerStatus_ = host::PowerStatus(); }

// Acts only on a real change, so repeated events do not call the game twice. Without a device
// active_ stays as it was.
void PGE_Impl::SetActive(bool active) {
    if (!renderer_.HasDevice() || active == active_)
        return;
    // Set before the callback, so the game sees the new state from inside it. The system cursor is
    // hidden only while the game is active and wants it hidden.
    active_ = active;
    window_.ShowSystemCursor(!(active_ && hideMouse_));
    const pgeCallback callback = funcs_[active ? PGE_FOCUSGAINFUNC : PGE_FOCUSLOSTFUNC];
    if (callback)
        callback();
}

void PGE_Impl::HandleEvent(const host::WindowEvent& event) {
    using Kind = host::WindowEvent::Kind;
    switch (event.kind) {
    case Kind::Close:
        // The exit function may veto; otherwise the window goes and the loop ends.
        if (funcs_[PGE_EXITFUNC] && !funcs_[PGE_EXITFUNC]())
            return;
        // Set directly and not through SetActive, so closing does not call the focus-lost
        // function.
        active_ = false;
        window_.Hide();
        closed_ = true;
        return;
    // Focus and minimizing are kept apart because their events may come in either order: the game
    // turns active only when it has focus and is not minimized.
    case Kind::FocusGained: hasFocus_ = true; SetActive(hasFocus_ && !minimized_); return;
    case Kind::FocusLost: hasFocus_ = false; SetActive(false); return;
    case Kind::Minimized: minimized_ = true; SetActive(false); return;
    case Kind::Restored: minimized_ = false; SetActive(hasFocus_); return;
    case Kind::Resized:
        // An empty size is ignored, so the back buffer is not rebuilt with no area.
        if (renderer_.HasDevice() && event.x > 0 && event.y > 0)
            ResizeWindowedBuffer(event.x, event.y);
        return;
    case Kind::Exposed:
        // Runs the game's render function straight away, so the window is repainted without
        // waiting for the next frame.
        if (renderer_.HasDevice() && windowed_ && funcs_[PGE_RENDERFUNC])
            funcs_[PGE_RENDERFUNC]();
        return;
    case Kind::KeyDown:
        if (event.key == kVkLeftWin || event.key == kVkRightWin)
            return;
        // Goes through the Close case, so the exit function may veto this too, and no key press is
        // queued.
        if (event.alt && event.key == kVkF4) {
            HandleEvent({Kind::Close});
            return;
        }
        if (event.key == 0) {
            // A key without a code still types its character.
            if (event.character)
                input_.SetLastChar(static_cast<int>(event.character));
            return;
        }
        // The modifiers already use the game's flag bits, so the repeat flag is simply added to
        // them.
        BuildInputEvent(PGE_INPUT_KEYDOWN, event.key, event.modifiers | (event.repeat ? PGE_INPFLAG_REPEAT : 0),
                        event.character, false, 0.0f, 0.0f, 0);
        return;
    case Kind::KeyUp:
        if (event.key != 0)
            BuildInputEvent(PGE_INPUT_KEYUP, event.key, event.modifiers, 0, false, 0.0f, 0.0f, 0);
        return;
    case Kind::Text:
        // Typed text changes only the last character and queues no event.
        input_.SetLastChar(static_cast<int>(event.character));
        return;
    case Kind::MouseMove:
        BuildInputEvent(PGE_INPUT_MOUSEMOVE, 0, event.modifiers, 0, true, static_cast<float>(event.x),
                        static_cast<float>(event.y), 0);
        return;
    case Kind::ButtonDown:
        window_.Raise();
        BuildInputEvent(PGE_INPUT_MBUTTONDOWN, event.key, event.modifiers | (event.repeat ? PGE_INPFLAG_REPEAT : 0),
                        0, true, static_cast<float>(event.x), static_cast<float>(event.y), 0);
        return;
    case Kind::ButtonUp:
        BuildInputEvent(PGE_INPUT_MBUTTONUP, event.key, event.modifiers, 0, true, static_cast<float>(event.x),
                        static_cast<float>(event.y), 0);
        return;
    case Kind::Wheel:
        // The wheel event carries the pointer's position as well, mapped and limited like that of
        // a move.
        BuildInputEvent(PGE_INPUT_MOUSEWHEEL, 0, event.modifiers, 0, true, static_cast<float>(event.x),
                        static_cast<float>(event.y), event.wheel);
        return;
    default:
        return;
    }
}
