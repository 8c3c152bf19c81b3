// PGE.h - abstract platform interface and the plain types shared with its callers.
//
// Everything above the platform layer reaches window, timing, input, drawing,
// textures, resource files and (unused) sample sound through the PGE interface.
// The few needs it has no slot for (the window itself, back-buffer read-back, the
// cursor, the live instance without a reference) go through PGEHost.h.
// The one implementation is obtained with pgeCreate() and given back with Release().

#ifndef PGE_PLATFORM_PGE_H
#define PGE_PLATFORM_PGE_H

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Opaque handles. Every resource handle is a 32-bit value; 0 means "none".
// ---------------------------------------------------------------------------

typedef uint32_t pgeTexture;
typedef uint32_t pgeTarget;
typedef uint32_t pgeEffect;
typedef uint32_t pgeMusic;
typedef uint32_t pgeStream;
typedef uint32_t pgeChannel;

typedef void* pgeHwnd;

// Function states hold argument-less callbacks.
typedef bool (*pgeCallback)();

// ---------------------------------------------------------------------------
// Blend word
// ---------------------------------------------------------------------------

constexpr int BLEND_COLORMUL   = 0;
constexpr int BLEND_COLORADD   = 1;
constexpr int BLEND_ALPHAADD   = 0;
constexpr int BLEND_ALPHABLEND = 2;
constexpr int BLEND_NOZWRITE   = 0;
constexpr int BLEND_ZWRITE     = 4;
constexpr int BLEND_EXPLICIT   = 8;
constexpr int BLEND_DEFAULT    = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_NOZWRITE;

// Explicit factors (valid together with BLEND_EXPLICIT). With no source bit the
// source factor is SRCALPHA; with no destination bit the destination is INVSRCALPHA.
constexpr int BLEND_SRC_ZERO         = 0x10;
constexpr int BLEND_SRC_ONE          = 0x20;
constexpr int BLEND_SRC_SRCCOLOR     = 0x40;
constexpr int BLEND_SRC_INVSRCCOLOR  = 0x80;
constexpr int BLEND_SRC_INVSRCALPHA  = 0x200;
constexpr int BLEND_SRC_DESTALPHA    = 0x400;
constexpr int BLEND_SRC_INVDESTALPHA = 0x800;
constexpr int BLEND_SRC_DESTCOLOR    = 0x1000;
constexpr int BLEND_SRC_INVDESTCOLOR = 0x2000;

constexpr int BLEND_DST_ZERO         = 0x4000;
constexpr int BLEND_DST_ONE          = 0x8000;
constexpr int BLEND_DST_SRCCOLOR     = 0x10000;
constexpr int BLEND_DST_INVSRCCOLOR  = 0x20000;
constexpr int BLEND_DST_SRCALPHA     = 0x40000;
constexpr int BLEND_DST_DESTALPHA    = 0x100000;
constexpr int BLEND_DST_INVDESTALPHA = 0x200000;
constexpr int BLEND_DST_DESTCOLOR    = 0x400000;
constexpr int BLEND_DST_INVDESTCOLOR = 0x800000;

// ---------------------------------------------------------------------------
// Stencil modes of quads and meshes (also integer state PGE_STENCILMODE)
// ---------------------------------------------------------------------------

constexpr int PGE_STENCIL_MASKED = 0;  // draw only where the stencil value is 1
constexpr int PGE_STENCIL_MARK   = 1;  // draw and mark 1
constexpr int PGE_STENCIL_UNMARK = 2;  // draw and mark 0
constexpr int PGE_STENCIL_INCR   = 3;  // draw and count up
constexpr int PGE_STENCIL_DECR   = 4;  // draw and count down

// ---------------------------------------------------------------------------
// Primitive kinds of Gfx_StartBatch, clear flags of Gfx_ClearEx
// ---------------------------------------------------------------------------

constexpr int PGE_PRIM_LINES   = 2;
constexpr int PGE_PRIM_TRIPLES = 3;
constexpr int PGE_PRIM_QUADS   = 4;

constexpr uint32_t PGE_CLEAR_TARGET  = 1;
constexpr uint32_t PGE_CLEAR_ZBUFFER = 2;
constexpr uint32_t PGE_CLEAR_STENCIL = 4;

// ---------------------------------------------------------------------------
// Drawing primitives
// ---------------------------------------------------------------------------

struct pgeVertex {
    float x, y;      // position in game units
    float z;         // 0 near .. 1 far
    uint32_t col;    // 0xAARRGGBB
    float tx, ty;    // stage-0 texture coordinates
    float tx2, ty2;  // stage-1 texture coordinates
};
static_assert(sizeof(pgeVertex) == 32, "pgeVertex must stay 32 bytes");

struct pgeTriple {
    pgeVertex v[3];
    pgeTexture tex;
    int blend;
};

struct pgeQuad {
    pgeVertex v[4];  // top-left, top-right, bottom-right, bottom-left
    pgeTexture tex;
    int blend;
    pgeTexture tex2;  // 0 = none
    float tex2OffsetX, tex2OffsetY;
    float tex2ScaleX, tex2ScaleY;
    int32_t stencilMode;
    bool clamp;  // true: clamp stage-0 addressing, false: wrap
};

struct pgeMesh {
    std::vector<pgeVertex> vertices;
    std::vector<uint16_t> indices;  // three per triangle
    pgeTexture tex = 0;
    int blend = BLEND_DEFAULT;
    pgeTexture tex2 = 0;
    float tex2OffsetX = 0.0f, tex2OffsetY = 0.0f;
    float tex2ScaleX = 1.0f, tex2ScaleY = 1.0f;
    int32_t stencilMode = PGE_STENCIL_MASKED;
    bool clamp = true;
};

// ---------------------------------------------------------------------------
// Input events
// ---------------------------------------------------------------------------

constexpr int PGE_INPUT_KEYDOWN     = 1;
constexpr int PGE_INPUT_KEYUP       = 2;
constexpr int PGE_INPUT_MBUTTONDOWN = 3;
constexpr int PGE_INPUT_MBUTTONUP   = 4;
constexpr int PGE_INPUT_MOUSEMOVE   = 5;
constexpr int PGE_INPUT_MOUSEWHEEL  = 6;

constexpr int PGE_INPUT_LBUTTON = 1;
constexpr int PGE_INPUT_RBUTTON = 2;
constexpr int PGE_INPUT_MBUTTON = 4;

constexpr int PGE_INPFLAG_SHIFT      = 1;
constexpr int PGE_INPFLAG_CTRL       = 2;
constexpr int PGE_INPFLAG_ALT        = 4;
constexpr int PGE_INPFLAG_CAPSLOCK   = 8;
constexpr int PGE_INPFLAG_SCROLLLOCK = 16;
constexpr int PGE_INPFLAG_NUMLOCK    = 32;
constexpr int PGE_INPFLAG_REPEAT     = 64;

struct pgeInputEvent {
    int type;    // PGE_INPUT_*
    int key;     // virtual-key code, or mouse button 1/2/4
    int flags;   // PGE_INPFLAG_*
    int chr;     // character produced by the key, 0 when none
    int wheel;   // wheel notches (type 6 only)
    float x, y;  // position in game units
};

// ---------------------------------------------------------------------------
// States. Numbers overlap between kinds, hence one enum type per kind; the
// fixed underlying type lets callers pass any number (unknown ones are ignored).
// ---------------------------------------------------------------------------

enum pgeBoolState : int {
    PGE_WINDOWED        = 1,
    PGE_ZBUFFER         = 2,
    PGE_TEXTUREFILTER   = 3,
    PGE_USESOUND        = 4,
    PGE_DONTSUSPEND     = 5,
    PGE_HIDEMOUSE       = 6,
    PGE_ALTERNATIVESIZE = 8,
    PGE_TEXTURECLAMP    = 51,
    PGE_FRAMEGOVERNOR   = 52,
    PGE_STENCIL         = 53
};

enum pgeFuncState : int {
    PGE_FRAMEFUNC         = 8,
    PGE_RENDERFUNC        = 9,
    PGE_FOCUSLOSTFUNC     = 10,
    PGE_FOCUSGAINFUNC     = 11,
    PGE_GFXRESTOREFUNC    = 12,
    PGE_EXITFUNC          = 13,
    PGE_AFTERTOGGLEFUNC   = 14,
    PGE_BEFORETOGGLEFUNC  = 53,
    PGE_SESSIONLOCKFUNC   = 54,
    PGE_SESSIONUNLOCKFUNC = 55
};

enum pgeHwndState : int {
    PGE_HWND       = 15,
    PGE_HWNDPARENT = 16
};

enum pgeIntState : int {
    PGE_SCREENWIDTH     = 17,
    PGE_SCREENHEIGHT    = 18,
    PGE_SCREENBPP       = 19,
    PGE_SAMPLERATE      = 20,
    PGE_FXVOLUME        = 21,
    PGE_MUSVOLUME       = 22,
    PGE_STREAMVOLUME    = 23,
    PGE_FPS             = 24,
    PGE_POWERSTATUS     = 25,
    PGE_ALTSCREENWIDTH  = 26,
    PGE_ALTSCREENHEIGHT = 27,
    PGE_WIDEVIEWWIDTH   = 28,
    PGE_WIDEVIEWHEIGHT  = 29,
    PGE_STENCILMODE     = 30
};

enum pgeStringState : int {
    PGE_ICON    = 26,
    PGE_TITLE   = 27,
    PGE_INIFILE = 28,
    PGE_LOGFILE = 29
};

// ---------------------------------------------------------------------------
// The platform interface. Slot order is part of the contract: keep it.
// ---------------------------------------------------------------------------

class PGE {
public:
    virtual void Release() = 0;

    virtual bool System_Initiate() = 0;
    virtual void System_Shutdown() = 0;
    virtual bool System_Start() = 0;
    virtual const char* System_GetErrorMessage() = 0;
    virtual void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual bool System_Launch(const char* url) = 0;
    virtual void System_Snapshot(const char* filename = nullptr) = 0;
    virtual bool System_IsActive() = 0;
    virtual bool Gfx_CheckDeviceLost() = 0;

    virtual void System_SetStateBool(pgeBoolState state, bool value) = 0;
    virtual void System_SetStateFunc(pgeFuncState state, pgeCallback value) = 0;
    virtual void System_SetStateHwnd(pgeHwndState state, pgeHwnd value) = 0;
    virtual void System_SetStateInt(pgeIntState state, int value) = 0;
    // Text is UTF-8; the wide title is converted on the way in and out.
    virtual void System_SetStateString(pgeStringState state, const char* value) = 0;
    virtual bool System_GetStateBool(pgeBoolState state) = 0;
    virtual pgeCallback System_GetStateFunc(pgeFuncState state) = 0;
    virtual pgeHwnd System_GetStateHwnd(pgeHwndState state) = 0;
    virtual int System_GetStateInt(pgeIntState state) = 0;
    virtual const char* System_GetStateString(pgeStringState state) = 0;

    virtual void* Resource_Load(const char* filename, uint32_t* size = nullptr) = 0;
    virtual void Resource_Free(void* res) = 0;
    virtual bool Resource_AttachPack(const char* filename, const char* password = nullptr) = 0;
    virtual void Resource_RemovePack(const char* filename) = 0;
    virtual void Resource_RemoveAllPacks() = 0;
    virtual const char* Resource_MakePath(const char* filename = nullptr) = 0;
    virtual const char* Resource_EnumFiles(const char* wildcard = nullptr) = 0;
    virtual const char* Resource_EnumFolders(const char* wildcard = nullptr) = 0;

    virtual void Ini_SetInt(const char* section, const char* name, int value) = 0;
    virtual int Ini_GetInt(const char* section, const char* name, int defValue) = 0;
    virtual void Ini_SetFloat(const char* section, const char* name, float value) = 0;
    virtual float Ini_GetFloat(const char* section, const char* name, float defValue) = 0;
    virtual void Ini_SetString(const char* section, const char* name, const char* value) = 0;
    // Returned by value so the result outlives the next call.
    virtual std::string Ini_GetString(const char* section, const char* name, const char* defValue) = 0;

    virtual void Random_Seed(uint32_t seed = 0) = 0;
    virtual int Random_Int(int min, int max) = 0;
    virtual float Random_Float(float min, float max) = 0;

    virtual float Timer_GetTime() = 0;
    virtual float Timer_GetDelta() = 0;
    virtual float Timer_GetFPS() = 0;

    virtual pgeEffect Effect_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Effect_Free(pgeEffect eff) = 0;
    virtual pgeChannel Effect_Play(pgeEffect eff) = 0;
    virtual pgeChannel Effect_PlayEx(pgeEffect eff, int volume, int pan, float pitch, bool loop) = 0;

    virtual pgeMusic Music_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Music_Free(pgeMusic mus) = 0;
    virtual pgeChannel Music_Play(pgeMusic mus, bool loop, int volume, int order = -1, int row = -1) = 0;
    virtual void Music_SetAmplify(pgeMusic mus, int amplify) = 0;
    virtual int Music_GetAmplify(pgeMusic mus) = 0;
    virtual int Music_GetLength(pgeMusic mus) = 0;
    virtual void Music_SetPos(pgeMusic mus, int order, int row) = 0;
    virtual bool Music_GetPos(pgeMusic mus, int* order, int* row) = 0;
    virtual void Music_SetInstrVolume(pgeMusic mus, int instr, int volume) = 0;
    virtual int Music_GetInstrVolume(pgeMusic mus, int instr) = 0;
    virtual void Music_SetChannelVolume(pgeMusic mus, int channel, int volume) = 0;
    virtual int Music_GetChannelVolume(pgeMusic mus, int channel) = 0;

    virtual pgeStream Stream_Load(const char* filename, uint32_t size = 0) = 0;
    virtual void Stream_Free(pgeStream stream) = 0;
    virtual pgeChannel Stream_Play(pgeStream stream, bool loop, int volume) = 0;

    virtual void Channel_SetPanning(pgeChannel chn, int pan) = 0;
    virtual void Channel_SetVolume(pgeChannel chn, int volume) = 0;
    virtual void Channel_SetPitch(pgeChannel chn, float pitch) = 0;
    virtual void Channel_Pause(pgeChannel chn) = 0;
    virtual void Channel_Resume(pgeChannel chn) = 0;
    virtual void Channel_Stop(pgeChannel chn) = 0;
    virtual void Channel_PauseAll() = 0;
    virtual void Channel_ResumeAll() = 0;
    virtual void Channel_StopAll() = 0;
    virtual bool Channel_IsPlaying(pgeChannel chn) = 0;
    virtual float Channel_GetLength(pgeChannel chn) = 0;
    virtual float Channel_GetPos(pgeChannel chn) = 0;
    virtual void Channel_SetPos(pgeChannel chn, float seconds) = 0;
    virtual void Channel_SlideTo(pgeChannel chn, float time, int volume, int pan, float pitch = -1.0f) = 0;
    virtual bool Channel_IsSliding(pgeChannel chn) = 0;

    virtual void Input_GetMousePos(float* x, float* y) = 0;
    virtual void Input_SetMousePos(float x, float y) = 0;
    virtual int Input_GetMouseWheel() = 0;
    virtual bool Input_IsMouseOver() = 0;
    virtual bool Input_KeyDown(int key) = 0;
    virtual bool Input_KeyUp(int key) = 0;
    virtual bool Input_GetKeyState(int key) = 0;
    virtual const char* Input_GetKeyName(int key) = 0;
    virtual int Input_GetKey() = 0;
    virtual int Input_GetChar() = 0;
    virtual bool Input_GetEvent(pgeInputEvent* event) = 0;

    virtual bool Gfx_BeginScene(pgeTarget target = 0) = 0;
    virtual void Gfx_EndScene() = 0;
    virtual void Gfx_ClearEx(uint32_t color, float z, uint32_t stencil, uint32_t flags) = 0;
    virtual void Gfx_Clear(uint32_t color) = 0;
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) = 0;
    virtual void Gfx_RenderTriple(const pgeTriple* triple) = 0;
    virtual void Gfx_RenderQuad(const pgeQuad* quad) = 0;
    virtual void Gfx_RenderMesh(const pgeMesh* mesh) = 0;
    virtual pgeVertex* Gfx_StartBatch(int primType, pgeTexture tex, pgeTexture tex2, int blend, int* maxPrim) = 0;
    virtual void Gfx_FinishBatch(int nprim) = 0;
    // w = 0 selects the whole visible area.
    virtual void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) = 0;
    // vscale = 0 resets the view to identity.
    virtual void Gfx_SetTransform(float x = 0.0f, float y = 0.0f, float dx = 0.0f, float dy = 0.0f,
                                  float rot = 0.0f, float hscale = 0.0f, float vscale = 0.0f) = 0;

    virtual pgeTarget Target_Create(int width, int height, bool zbuffer) = 0;
    virtual void Target_Free(pgeTarget target) = 0;
    virtual pgeTexture Target_GetTexture(pgeTarget target) = 0;

    virtual pgeTexture Texture_Create(int width, int height) = 0;
    // size = 0: first argument is a file name; otherwise it points to image bytes.
    virtual pgeTexture Texture_Load(const char* filename, uint32_t size = 0, bool mipmap = false) = 0;
    virtual void Texture_Free(pgeTexture tex) = 0;
    virtual int Texture_GetWidth(pgeTexture tex, bool imageSize) = 0;
    virtual int Texture_GetHeight(pgeTexture tex, bool imageSize) = 0;
    virtual int Texture_GetSize(pgeTexture tex, bool imageSize) = 0;
    // Pixels are B,G,R,A bytes (0xAARRGGBB words); rows are surface width * 4 bytes apart.
    // width or height 0 locks the whole texture.
    virtual uint32_t* Texture_Lock(pgeTexture tex, bool readOnly, int left = 0, int top = 0,
                                   int width = 0, int height = 0) = 0;
    virtual void Texture_Unlock(pgeTexture tex) = 0;

    virtual bool System_ToggleWindowed() = 0;
    virtual bool Gfx_IsModeAvailable(bool windowed, bool alternativeSize) = 0;

protected:
    // Not virtual: the destructor must not take a slot, and only the owner deletes the instance.
    ~PGE() = default;
};

// Returns the single instance (created on first call); each call adds a reference.
PGE* pgeCreate();

#endif  // PGE_PLATFORM_PGE_H
