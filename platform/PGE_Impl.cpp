// Instance life cycle and the state tables.
#include "platform/PGE_Impl.h"

#include "foundation/LogWriter.h"
#include "foundation/TextConvert.h"
#include "host/desktop/Process.h"
#include "host/fs/FileIO.h"

namespace {

PGE_Impl* g_instance = nullptr;
int g_references = 0;
// Not reset by Release: create, release, create gives the second instance 2, so handles tagged
// with 1 are recognised as stale.
unsigned g_serial = 0;

// Guards the index into funcs_, which has 56 slots, so 55 is the last valid one. States 15 to 52
// have slots but are refused.
bool IsListedFuncState(int state) {
    return (state >= 8 && state <= 14) || (state >= 53 && state <= 55);
}

} // namespace

// Only the first call constructs; later calls share that instance and add a reference, so each
// call has to be matched by one Release.
PGE* pgeCreate() {
    if (!g_instance) {
        g_instance = new PGE_Impl();
        ++g_serial;
    }
    ++g_references;
    return g_instance;
}

PGE_Impl* PGE_Impl::Instance() { return g_instance; }
// The counter outlives the instance, so the live pointer decides whether it or 0 is answered.
unsigned PGE_Impl::Serial() { return g_instance ? g_serial : 0; }

PGE_Impl::PGE_Impl()
    : clock_(&host::SystemClock()), renderer_([this](const std::string& error) { PostError(error); }),
      title_(u"PLN"), titleUtf8_("PLN") {
}

PGE_Impl::~PGE_Impl() = default;

// Only the call that drops the last reference tears down. An open window is shut down first, while
// g_instance is still set, so code reached from the shutdown can still find the instance through
// pgeInstance().
void PGE_Impl::Release() {
    if (--g_references > 0)
        return;
    if (window_.IsOpen())
        System_Shutdown();
    Resource_RemoveAllPacks();
    // Cleared before the delete, so the accessors answer null during destruction and the next
    // pgeCreate builds a new instance.
    g_instance = nullptr;
    g_references = 0;
    delete this;
}

// --- Boolean states ------------------------------------------------------------------

void PGE_Impl::System_SetStateBool(pgeBoolState state, bool value) {
    const bool device = renderer_.HasDevice();
    switch (state) {
    case PGE_WINDOWED: {
        // The mode stays as it is while a scene is open or when the window lives inside a parent.
        if (renderer_.SceneOpen() || parent_)
            return;
        // With no device there is nothing to switch, so the flag is just recorded.
        if (!device) {
            windowed_ = value;
            return;
        }
        // SwitchMode gets the flag by reference and sets it itself, because it must put the old
        // value back when the switch fails. Assigning the flag here first would lose that value.
        if (value != windowed_ && Gfx_IsModeAvailable(value, alternativeSize_))
            SwitchMode(windowed_, value);
        return;
    }
    case PGE_ALTERNATIVESIZE: {
        // The alternative size matters only in full screen, so in a window it is stored without a
        // switch.
        if (!device || windowed_) {
            alternativeSize_ = value;
            return;
        }
        if (value != alternativeSize_ && !renderer_.SceneOpen() && Gfx_IsModeAvailable(false, value))
            SwitchMode(alternativeSize_, value);
        return;
    }
    case PGE_ZBUFFER:
        zbuffer_ = value;
        renderer_.SetZBuffer(value);
        return;
    case PGE_TEXTUREFILTER:
        textureFilter_ = value;
        renderer_.SetTextureFilter(value);
        return;
    case PGE_USESOUND: {
        // Compared before useSound_ is overwritten: only a change from off to on starts the sound,
        // and setting true twice does not start it again.
        const bool switchedOn = value && !useSound_;
        useSound_ = value;
        if (switchedOn && window_.IsOpen())
            SampleSoundInit();
        return;
    }
    case PGE_DONTSUSPEND: dontSuspend_ = value; return;
    case PGE_HIDEMOUSE:
        hideMouse_ = value;
        // While inactive the system cursor is left alone; System_Start applies the stored flag
        // when the loop begins.
        if (window_.IsOpen() && active_)
            window_.ShowSystemCursor(!hideMouse_);
        return;
    case PGE_TEXTURECLAMP:
        textureClamp_ = value;
        renderer_.SetTextureClamp(value);
        return;
    case PGE_FRAMEGOVERNOR:
        governorOn_ = value;
        // The loop passes governorWait_ to the timer even with the governor off and updates it
        // only while on, so a leftover wait would keep slowing frames.
        if (!value)
            governorWait_ = 0;
        return;
    case PGE_STENCIL:
        stencil_ = value;
        renderer_.SetStencil(value);
        return;
    default: return;
    }
}

bool PGE_Impl::System_GetStateBool(pgeBoolState state) {
    switch (state) {
    case PGE_WINDOWED: return windowed_;
    case PGE_ZBUFFER: return zbuffer_;
    case PGE_TEXTUREFILTER: return textureFilter_;
    case PGE_USESOUND: return useSound_;
    case PGE_DONTSUSPEND: return dontSuspend_;
    case PGE_HIDEMOUSE: return hideMouse_;
    case PGE_ALTERNATIVESIZE: return alternativeSize_;
    // With a device the renderer's current value is the answer, otherwise the stored wish.
    case PGE_TEXTURECLAMP: return renderer_.HasDevice() ? renderer_.TextureClamp() : textureClamp_;
    case PGE_STENCIL: return stencil_;
    default: return false;  // the governor and every unnamed state read as off
    }
}

// --- Function and window-handle states -----------------------------------------------

void PGE_Impl::System_SetStateFunc(pgeFuncState state, pgeCallback value) {
    if (IsListedFuncState(state))
        funcs_[state] = value;
}

pgeCallback PGE_Impl::System_GetStateFunc(pgeFuncState state) {
    // Narrower than the setter: PGE_GFXRESTOREFUNC, for one, is called by the frame rate state but
    // reads back as null here.
    switch (state) {
    case PGE_FRAMEFUNC:
    case PGE_RENDERFUNC:
    case PGE_FOCUSLOSTFUNC:
    case PGE_FOCUSGAINFUNC:
    case PGE_EXITFUNC:
        return funcs_[state];
    default:
        return nullptr;
    }
}

void PGE_Impl::System_SetStateHwnd(pgeHwndState state, pgeHwnd value) {
    // Fixed once the window is open, since the frame loop and the mode switch both branch on it.
    if (state == PGE_HWNDPARENT && !window_.IsOpen())
        parent_ = value;
}

pgeHwnd PGE_Impl::System_GetStateHwnd(pgeHwndState state) {
    switch (state) {
    case PGE_HWND: return window_.Native();
    case PGE_HWNDPARENT: return parent_;
    default: return nullptr;
    }
}

// --- Integer states --------------------------------------------------------------------

void PGE_Impl::System_SetStateInt(pgeIntState state, int value) {
    const bool device = renderer_.HasDevice();
    switch (state) {
    // Sizes and depth are ignored without an error once a device exists.
    case PGE_SCREENWIDTH: if (!device) screenWidth_ = value; return;
    case PGE_SCREENHEIGHT: if (!device) screenHeight_ = value; return;
    case PGE_SCREENBPP: if (!device) screenBpp_ = value; return;
    case PGE_SAMPLERATE: sampleRate_ = value; return;  // the sample player is never loaded
    case PGE_FXVOLUME: fxVolume_ = value; return;
    case PGE_MUSVOLUME: musicVolume_ = value; return;
    case PGE_STREAMVOLUME: streamVolume_ = value; return;
    case PGE_FPS:
        if (renderer_.SceneOpen())
            return;
        // Only crossing between negative and non-negative touches vsync and calls the restore
        // function: 60 to -1 turns vsync on, -1 to 0 turns it off, 60 to 30 just changes the
        // timer's rate.
        if (device && ((fps_ < 0) != (value < 0))) {
            if (gl_)
                gl_->SetVsync(value == -1);
            if (funcs_[PGE_GFXRESTOREFUNC])
                funcs_[PGE_GFXRESTOREFUNC]();
        }
        fps_ = value;
        timer_.SetFrameRate(value);
        return;
    case PGE_ALTSCREENWIDTH: if (!device) altScreenWidth_ = value; return;
    case PGE_ALTSCREENHEIGHT: if (!device) altScreenHeight_ = value; return;
    case PGE_WIDEVIEWWIDTH: if (!device) wideViewWidth_ = value; return;
    case PGE_WIDEVIEWHEIGHT: if (!device) wideViewHeight_ = value; return;
    case PGE_STENCILMODE:
        // Modes 0-4 reach the renderer only with a device and when they change.
        renderer_.SetStencilMode(value);
        return;
    default: return;  // power status is read only
    }
}

int PGE_Impl::System_GetStateInt(pgeIntState state) {
    switch (state) {
    case PGE_SCREENWIDTH: return screenWidth_;
    case PGE_SCREENHEIGHT: return screenHeight_;
    case PGE_SCREENBPP: return screenBpp_;
    case PGE_SAMPLERATE: return sampleRate_;
    case PGE_FXVOLUME: return fxVolume_;
    case PGE_MUSVOLUME: return musicVolume_;
    case PGE_STREAMVOLUME: return streamVolume_;
    case PGE_FPS: return fps_;
    case PGE_POWERSTATUS: return powerStatus_;
    case PGE_ALTSCREENWIDTH: return altScreenWidth_;
    case PGE_ALTSCREENHEIGHT: return altScreenHeight_;
    case PGE_WIDEVIEWWIDTH: return wideViewWidth_;
    case PGE_WIDEVIEWHEIGHT: return wideViewHeight_;
    default: return 0;  // the stencil mode reads 0
    }
}

// --- String states ---------------------------------------------------------------------

void PGE_Impl::System_SetStateString(pgeStringState state, const char* value) {
    switch (state) {
    case PGE_ICON:
        // Null counts as empty. An empty name is stored but leaves the window's present icon in
        // place.
        icon_ = value ? value : "";
        if (window_.IsOpen() && !icon_.empty())
            ApplyIcon();
        return;
    case PGE_TITLE:
        titleUtf8_ = value ? value : "";
        title_ = PelorinEngine::Utf8ToWide(titleUtf8_);
        window_.SetTitle(titleUtf8_);
        return;
    case PGE_INIFILE:
        // The returned text is copied into the string member, so it does not depend on the path
        // function's own storage.
        iniFile_ = (value && *value) ? Resource_MakePath(value) : "";
        return;
    case PGE_LOGFILE: {
        // An empty name is "no log file": nothing on disk is touched.
        if (!value || !*value) {
            logFile_.clear();
            return;
        }
        logFile_ = Resource_MakePath(value);
        // When the file cannot be created the name is dropped, so the state reads null as if no
        // log had been set.
        if (!host::CreateEmptyFile(logFile_))
            logFile_.clear();
        return;
    }
    default: return;
    }
}

// The pointers lead into the member strings, so they hold only until that state is set again or
// the instance goes. An unset icon, ini or log name reads null, while an empty title reads as an
// empty string.
const char* PGE_Impl::System_GetStateString(pgeStringState state) {
    switch (state) {
    case PGE_ICON: return icon_.empty() ? nullptr : icon_.c_str();
    case PGE_TITLE: return titleUtf8_.c_str();
    case PGE_INIFILE: return iniFile_.empty() ? nullptr : iniFile_.c_str();
    case PGE_LOGFILE: return logFile_.empty() ? nullptr : logFile_.c_str();
    default: return nullptr;
    }
}

// Executable resources (the icon, the cursors) are PNG files named by their identifier
// in the "Resources" folder beside the executable.
std::string PGE_Impl::IconPath() const { return resources_.AppFolder() + "Resources/" + icon_ + ".png"; }

// Failure is only logged as a warning; error_ and the caller are not told.
void PGE_Impl::ApplyIcon() {
    if (!window_.SetIconFromFile(IconPath()))
        PelorinEngine::CLogWriter::GetInstance().Warning("The window keeps the standard icon: " + window_.Error());
}
