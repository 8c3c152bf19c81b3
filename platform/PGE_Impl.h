#pragma once
// PGE_Impl.h - the one implementation of the platform interface. Its operations are split
// by area over PGE_Impl_*.cpp; the state tables live in PGE_Impl.cpp.

#include "platform/FrameRateGovernor.h"
#include "platform/FrameTimer.h"
#include "platform/InputQueue.h"
#include "platform/ModeSearch.h"
#include "platform/Letterbox.h"
#include "platform/PGE.h"
#include "platform/PGEHost.h"
#include "platform/Renderer.h"
#include "platform/ResourceFiles.h"

#include "host/clock/Clock.h"
#include "host/gpu/GlBackend.h"
#include "host/window/Cursors.h"
#include "host/window/Window.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PGE_Impl final : public PGE, public PGEHost {
public:
    // The live instance, or null; behind pgeInstance() and pgeHost(), and used by the
    // platform's own tests.
    static PGE_Impl* Instance();
    // What pgeSerial() answers.
    static unsigned Serial();

    void Release() override;

    bool System_Initiate() override;
    void System_Shutdown() override;
    bool System_Start() override;
    const char* System_GetErrorMessage() override;
    void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    bool System_Launch(const char* url) override;
    void System_Snapshot(const char* filename = nullptr) override;
    bool System_IsActive() override;
    bool Gfx_CheckDeviceLost() override;

    void System_SetStateBool(pgeBoolState state, bool value) override;
    void System_SetStateFunc(pgeFuncState state, pgeCallback value) override;
    void System_SetStateHwnd(pgeHwndState state, pgeHwnd value) override;
    void System_SetStateInt(pgeIntState state, int value) override;
    void System_SetStateString(pgeStringState state, const char* value) override;
    bool System_GetStateBool(pgeBoolState state) override;
    pgeCallback System_GetStateFunc(pgeFuncState state) override;
    pgeHwnd System_GetStateHwnd(pgeHwndState state) override;
    int System_GetStateInt(pgeIntState state) override;
    const char* System_GetStateString(pgeStringState state) override;

    void* Resource_Load(const char* filename, uint32_t* size = nullptr) override;
    void Resource_Free(void* res) override;
    bool Resource_AttachPack(const char* filename, const char* password = nullptr) override;
    void Resource_RemovePack(const char* filename) override;
    void Resource_RemoveAllPacks() override;
    const char* Resource_MakePath(const char* filename = nullptr) override;
    const char* Resource_EnumFiles(const char* wildcard = nullptr) override;
    const char* Resource_EnumFolders(const char* wildcard = nullptr) override;

    void Ini_SetInt(const char* section, const char* name, int value) override;
    int Ini_GetInt(const char* section, const char* name, int defValue) override;
    void Ini_SetFloat(const char* section, const char* name, float value) override;
    float Ini_GetFloat(const char* section, const char* name, float defValue) override;
    void Ini_SetString(const char* section, const char* name, const char* value) override;
    std::string Ini_GetString(const char* section, const char* name, const char* defValue) override;

    void Random_Seed(uint32_t seed = 0) override;
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;

    float Timer_GetTime() override;
    float Timer_GetDelta() override;
    float Timer_GetFPS() override;

    pgeEffect Effect_Load(const char* filename, uint32_t size = 0) override;
    void Effect_Free(pgeEffect eff) override;
    pgeChannel Effect_Play(pgeEffect eff) override;
    pgeChannel Effect_PlayEx(pgeEffect eff, int volume, int pan, float pitch, bool loop) override;
    pgeMusic Music_Load(const char* filename, uint32_t size = 0) override;
    void Music_Free(pgeMusic mus) override;
    pgeChannel Music_Play(pgeMusic mus, bool loop, int volume, int order = -1, int row = -1) override;
    void Music_SetAmplify(pgeMusic mus, int amplify) override;
    int Music_GetAmplify(pgeMusic mus) override;
    int Music_GetLength(pgeMusic mus) override;
    void Music_SetPos(pgeMusic mus, int order, int row) override;
    bool Music_GetPos(pgeMusic mus, int* order, int* row) override;
    void Music_SetInstrVolume(pgeMusic mus, int instr, int volume) override;
    int Music_GetInstrVolume(pgeMusic mus, int instr) override;
    void Music_SetChannelVolume(pgeMusic mus, int channel, int volume) override;
    int Music_GetChannelVolume(pgeMusic mus, int channel) override;
    pgeStream Stream_Load(const char* filename, uint32_t size = 0) override;
    void Stream_Free(pgeStream stream) override;
    pgeChannel Stream_Play(pgeStream stream, bool loop, int volume) override;
    void Channel_SetPanning(pgeChannel chn, int pan) override;
    void Channel_SetVolume(pgeChannel chn, int volume) override;
    void Channel_SetPitch(pgeChannel chn, float pitch) override;
    void Channel_Pause(pgeChannel chn) override;
    void Channel_Resume(pgeChannel chn) override;
    void Channel_Stop(pgeChannel chn) override;
    void Channel_PauseAll() override;
    void Channel_ResumeAll() override;
    void Channel_StopAll() override;
    bool Channel_IsPlaying(pgeChannel chn) override;
    float Channel_GetLength(pgeChannel chn) override;
    float Channel_GetPos(pgeChannel chn) override;
    void Channel_SetPos(pgeChannel chn, float seconds) override;
    void Channel_SlideTo(pgeChannel chn, float time, int volume, int pan, float pitch = -1.0f) override;
    bool Channel_IsSliding(pgeChannel chn) override;

    void Input_GetMousePos(float* x, float* y) override;
    void Input_SetMousePos(float x, float y) override;
    int Input_GetMouseWheel() override;
    bool Input_IsMouseOver() override;
    bool Input_KeyDown(int key) override;
    bool Input_KeyUp(int key) override;
    bool Input_GetKeyState(int key) override;
    const char* Input_GetKeyName(int key) override;
    int Input_GetKey() override;
    int Input_GetChar() override;
    bool Input_GetEvent(pgeInputEvent* event) override;

    bool Gfx_BeginScene(pgeTarget target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_ClearEx(uint32_t color, float z, uint32_t stencil, uint32_t flags) override;
    void Gfx_Clear(uint32_t color) override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) override;
    void Gfx_RenderTriple(const pgeTriple* triple) override;
    void Gfx_RenderQuad(const pgeQuad* quad) override;
    void Gfx_RenderMesh(const pgeMesh* mesh) override;
    pgeVertex* Gfx_StartBatch(int primType, pgeTexture tex, pgeTexture tex2, int blend, int* maxPrim) override;
    void Gfx_FinishBatch(int nprim) override;
    void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) override;
    void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0, float hscale = 0,
                          float vscale = 0) override;

    pgeTarget Target_Create(int width, int height, bool zbuffer) override;
    void Target_Free(pgeTarget target) override;
    pgeTexture Target_GetTexture(pgeTarget target) override;

    pgeTexture Texture_Create(int width, int height) override;
    pgeTexture Texture_Load(const char* filename, uint32_t size = 0, bool mipmap = false) override;
    void Texture_Free(pgeTexture tex) override;
    int Texture_GetWidth(pgeTexture tex, bool imageSize) override;
    int Texture_GetHeight(pgeTexture tex, bool imageSize) override;
    int Texture_GetSize(pgeTexture tex, bool imageSize) override;
    uint32_t* Texture_Lock(pgeTexture tex, bool readOnly, int left = 0, int top = 0, int width = 0,
                           int height = 0) override;
    void Texture_Unlock(pgeTexture tex) override;

    bool System_ToggleWindowed() override;
    bool Gfx_IsModeAvailable(bool windowed, bool alternativeSize) override;

    host::Window& GetWindow() override { return window_; }
    // Texture_Free calls that named no texture (diagnostics; the frees did nothing).
    uint64_t StrayTextureFrees() const { return renderer_.StrayTextureFrees(); }
    bool ReadBackBuffer(int& width, int& height, std::vector<uint8_t>& bgra) override;
    void System_SetCursor(pgeCursor cursor) override;
    pgeCursor System_GetCursor() override { return cursor_; }
    pgeCursor System_GetStandardCursor(pgeStandardCursor kind) override;
    pgeCursor System_CreateCursor(pgeTexture texture, int x, int y, int width, int height, int hotX,
                                  int hotY) override;
    void System_FreeCursor(pgeCursor cursor) override;
    // Test seam: makes and frees the colour cursors in place of the host (empty functions
    // restore the host's).
    using CursorMaker = std::function<void*(const uint8_t* bgra, int width, int height, int hotX, int hotY)>;
    using CursorFreer = std::function<void(void* cursor)>;
    void UseCursorFunctions(CursorMaker make, CursorFreer free);

    void Input_ScreenToGame(float* x, float* y);
    void Input_GameToScreen(float* x, float* y);
    void Input_SetMouseCoords(float x, float y);
    // Test seam: the mouse-over flag until the loop's next frame measures it again.
    void SetMouseOver(bool over) { input_.SetMouseOver(over); }

    // Test seam: the frame loop's clock and sleep (null restores the system clock).
    void SetClock(host::Clock* clock) { clock_ = clock ? clock : &host::SystemClock(); }
    // Test seam: draw through this backend instead of OpenGL (before System_Initiate).
    void UseBackend(std::unique_ptr<host::GpuBackend> backend) { backend_ = std::move(backend); }
    // The letter-box in force: on in full screen at the alternative size.
    Letterbox CurrentLetterbox() const;

private:
    friend PGE* pgeCreate();
    PGE_Impl();
    // Decodes image bytes into a texture; `name` only names it in messages.
    pgeTexture DecodeTexture(const char* name, const uint8_t* bytes, uint32_t size, bool fromFile);
    ~PGE_Impl();

    // Records the text as the last error and logs it.
    void PostError(const std::string& message);

    // Window procedure: reacts to one native event.
    void HandleEvent(const host::WindowEvent& event);
    // Handles every event waiting for the window (the frame loop inside a parent window).
    void DispatchWaitingEvents();
    // A new client size becomes the back-buffer and design size, only inside a parent window.
    void ResizeWindowedBuffer(int width, int height);
    void SetActive(bool active);
    void UpdatePowerStatus();
    // Switches the window to the record selected by states 1 and 8; false when the switch
    // could not be made (the caller then restores the old state).
    bool ApplyModeRecord();
    // Sets the windowed or alternative-size flag and switches to that mode; a switch that
    // fails leaves window, back buffer and flag in the old mode.
    void SwitchMode(bool& flag, bool value);
    const ModeRecord& CurrentRecord() const;
    ModeRecord& CurrentRecord() { return const_cast<ModeRecord&>(std::as_const(*this).CurrentRecord()); }
    bool GraphicsInitiate();
    // The sample player's library is looked for whenever the window opens or the use-sound
    // state goes on while it is open; there is none to find, so the area stays off.
    void SampleSoundInit();
    void GraphicsShutdown();
    void ClearInputQueue();
    std::string IconPath() const;
    // A picture that cannot be the icon costs only the icon: the window keeps the standard one.
    void ApplyIcon();

    // Identity and life
    host::Clock* clock_;
    host::Window window_;
    // The drawing device: the OpenGL backend, or one a test installed before start-up.
    std::unique_ptr<host::GpuBackend> backend_;
    host::GlBackend* gl_ = nullptr;
    Renderer renderer_;
    bool active_ = false;
    std::string error_;

    // States
    std::array<pgeCallback, 56> funcs_{};
    pgeHwnd parent_ = nullptr;
    std::string icon_;
    std::u16string title_;
    std::string titleUtf8_;
    std::string iniFile_;
    std::string logFile_;

    bool windowed_ = false;
    bool zbuffer_ = false;
    bool textureFilter_ = true;
    bool useSound_ = true;
    bool dontSuspend_ = false;
    bool hideMouse_ = true;
    bool alternativeSize_ = false;
    bool textureClamp_ = false;
    bool governorOn_ = false;
    bool stencil_ = false;

    int screenWidth_ = 800;
    int screenHeight_ = 600;
    int screenBpp_ = 32;
    int sampleRate_ = 44100;
    int fxVolume_ = 100;
    int musicVolume_ = 100;
    int streamVolume_ = 100;
    int fps_ = 0;
    int powerStatus_ = -2;
    int altScreenWidth_ = 800;
    int altScreenHeight_ = 600;
    int wideViewWidth_ = -1;
    int wideViewHeight_ = -1;

    // Mode records: windowed, full screen at the design size, at the alternative size.
    ModeRecord windowedRecord_;
    ModeRecord fullRecord_;
    ModeRecord altRecord_;

    // The frame loop
    FrameTimer timer_;
    std::unique_ptr<FrameRateGovernor> governor_;
    uint32_t governorWait_ = 0;
    int nesting_ = 0;
    bool hasFocus_ = true;
    bool minimized_ = false;
    // The close command went through: the window is hidden and the loop ends; the native
    // window itself goes at shutdown, together with the drawing context.
    bool closed_ = false;

    // Input
    // Builds, queues and accounts one event. Keyboard events have no position and take
    // the stored one; others carry window pixels. `text` is the key's typed character.
    void BuildInputEvent(int type, int key, int flags, char32_t text, bool hasPosition, float x, float y,
                         int wheel);
    // Before each frame: the pointer is over the game while captured or inside the window.
    void UpdateMouseOver();
    // Where the frame is shown in the window: pointer positions pass through it on their way
    // between window pixels and back-buffer pixels.
    host::PresentArea ShownArea() const;
    // Takes the cursor position as the stored one the first time a window is seen.
    // A new window: empty key table and queue, the stored position from the cursor.
    void InitInput();
    InputQueue input_;
    pgeCursor cursor_ = nullptr;  // the one the window shows
    CursorMaker makeCursor_ = host::CreateColorCursor;
    CursorFreer freeCursor_ = host::FreeCursor;

    // Resource files and packs
    ResourceFiles resources_;
    std::string makePathBuffer_;
};
