#pragma once
// The drawing backend on OpenGL 3.3 core. Rectangles come in the engine's top-left pixel
// coordinates. The frame is drawn straight into the window when the window's own buffer
// matches the back buffer (same size, 8-bit RGB without alpha, D24S8 when asked) and the
// driver can put the clip-space origin at the top; otherwise into an offscreen back buffer
// stored top row first, which Present copies to the window upside down, scaled into its
// PresentArea when the window has another size. A double-buffered window loses the frame
// at the swap; once KeepFrame is asked for, such a window keeps the offscreen buffer and
// its copy, so that the last frame can be read between frames. Render targets are always stored top
// row first. Two shortcuts give the same pixels for less work on a software rasteriser: a
// draw that hides what lies beneath skips blending and the alpha test, and a texture shown
// at its own size is sampled nearest instead of linearly (DrawAnalysis works both out).

#include "host/gpu/DrawAnalysis.h"
#include "host/gpu/GpuBackend.h"
#include "host/gpu/PresentArea.h"

#include <string>
#include <unordered_map>

namespace host {

class Window;

class GlBackend final : public GpuBackend {
public:
    // Asks for the window buffers that let the frame be drawn straight into the window:
    // 8-bit RGB, and a 24-bit depth with an 8-bit stencil buffer when `depthStencil`. The
    // window picks its pixel format when it is made, so call this before creating it.
    static void RequestWindowBuffers(bool depthStencil);
    // The context every backend makes: OpenGL 3.3 core, double-buffered, no multisampling,
    // no sRGB. Create asks for it itself; for whoever makes a context to hand over.
    static void RequestContextAttributes();

    GlBackend() = default;
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Makes the context on the window (which must outlive the backend) and the fixed
    // objects. False with `Error()` set on failure. Call ResizeBackBuffer before drawing.
    bool Create(Window& window, bool vsync);
    void Destroy();
    bool IsReady() const { return context_ != nullptr; }
    void SetVsync(bool vsync);
    const std::string& Error() const { return error_; }

    bool ResizeBackBuffer(int width, int height, bool depthStencil) override;

    uint32_t CreateTexture(int width, int height, const uint8_t* bgra) override;
    void UpdateTexture(uint32_t texture, int x, int y, int width, int height, const uint8_t* bgra,
                       int pitchBytes) override;
    void DeleteTexture(uint32_t texture) override;

    uint32_t CreateTarget(int width, int height, bool depth) override;
    uint32_t TargetTexture(uint32_t target) override;
    void DeleteTarget(uint32_t target) override;
    bool BindTarget(uint32_t target) override;

    void Clear(const GpuRect& rect, uint32_t argb, float z, uint32_t stencil, uint32_t flags) override;
    void Draw(Primitive primitive, const GpuVertex* vertices, size_t count, const DrawState& state) override;

    // Waits until all but the last kFramesAhead frames are drawn. Without a limit the driver
    // may hold the work of many frames at once: Mesa's llvmpipe then grew the heap by hundreds
    // of megabytes and took fresh pages, with their page faults, for the frames' work.
    void BeginFrame() override;
    void Present() override;
    bool ReadBackBuffer(int& width, int& height, uint8_t* bgra, size_t capacity) override;
    int MaxTextureSize() const override { return maxTextureSize_; }
    // True while the back buffer is the window's own framebuffer (no copy on present).
    bool DrawsToWindow() const { return direct_; }
    // False from a swap of a double-buffered window drawn straight into until the next
    // drawing: the back buffer no longer holds the frame, and ReadBackBuffer refuses.
    bool HoldsFrame() const { return !frameLost_; }
    // From now on the frame is drawn offscreen wherever the swap would lose it, so that it
    // can still be read after the present. What the back buffer held moves with it.
    void KeepFrame();
    bool KeepsFrame() const { return keepFrame_; }
    // For tests, whose windows have a single buffer: every window made from now on counts as
    // double-buffered, and each swap leaves its back buffer magenta, as a swap may.
    static void SimulateSwappedBuffersForTests(bool on);
    // Where Present shows the back buffer in the window, in window pixels (the window is
    // made without high-DPI scaling, so its pixels are its drawable's).
    PresentArea ShownArea() const;

    static constexpr int kFramesAhead = 2;

private:
    struct Size {
        int width = 0, height = 0;
    };
    struct Target {
        uint32_t framebuffer = 0, texture = 0, depth = 0;
        int width = 0, height = 0;
    };
    // What the context currently has set, so a draw only touches what changed.
    struct Applied {
        bool known = false;  // false: everything is re-sent on the next draw
        uint32_t texture[2] = {};
        int activeUnit = 0;
        uint32_t sampler0 = 0;
        uint32_t blendSource = 0, blendDestination = 0;
        bool blend = true;
        bool depthTest = false, depthWrite = false, stencilTest = false;
        uint32_t stencilFunc = 0, stencilPass = 0;
        int stencilRef = 0;
        GpuRect viewport;
        bool viewportKnown = false;  // false: sent for another surface, send again
    };
    // A linked program, its uniform locations and the values last sent to it (uniforms are
    // per program, so each keeps its own record).
    struct Program {
        uint32_t name = 0;
        int view = -1, projection = -1, nudge = -1, stage1U = -1, stage1V = -1, colorAdd = -1;
        bool known = false;
        GpuRect nudgeViewport;
        bool colorAddValue = false;
        float viewValue[16] = {}, projectionValue[16] = {}, texture1MatrixValue[6] = {};
    };

    bool CreateObjects();
    void DeleteBackBuffer();
    // Whether the window's framebuffer can serve as a width×height back buffer.
    void ReadWindowFormat();
    bool WindowFits(int width, int height, bool depthStencil) const;
    bool BuildBackBuffer(int width, int height, bool depthStencil);
    bool MakeOffscreenStorage(int width, int height, bool depthStencil);
    void MoveBackBuffer(bool toWindow);
    void DeleteFrameFences();
    uint32_t BackName() const { return direct_ ? 0 : backFramebuffer_; }
    uint32_t BoundName() const { return boundTarget_ ? boundTarget_ : BackName(); }
    bool WindowBound() const { return direct_ && boundTarget_ == 0; }
    // A rectangle in top-left coordinates of the bound surface as GL's bottom-left one.
    GpuRect ToGl(const GpuRect& rect) const;
    void SetScissor(const GpuRect& rect);
    void SetOrigin();
    void ClearWhole(unsigned mask);
    void Apply(const DrawState& state, bool opaque, bool nearest);
    void BindTexture(int unit, uint32_t name);
    // Binds a target's framebuffer, or the back buffer for 0.
    void BindSurface(uint32_t target);
    size_t Upload(const GpuVertex* vertices, size_t count);

    Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
    int maxTextureSize_ = 0;

    // [0] one texture modulated by the vertex colour; [1] colour add and the second stage;
    // [2] as [0] for opaque draws, without the alpha test.
    Program programs_[3];
    int currentProgram_ = -1;
    uint32_t vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, white_ = 0;
    uint32_t samplers_[2][2] = {};  // [linear][clamp] for stage 0
    uint32_t stage1Sampler_ = 0;
    size_t ringOffset_ = 0;  // bytes of the vertex buffer used since it was last orphaned

    uint32_t backFramebuffer_ = 0, backColor_ = 0, backDepthStencil_ = 0;
    Size backSize_;
    bool backDepthStencilWanted_ = false;
    bool direct_ = false;          // the back buffer is the window's framebuffer
    bool canFlipOrigin_ = false;   // glClipControl is there
    bool windowDoubleBuffered_ = false;
    bool keepFrame_ = false;        // KeepFrame was asked for
    bool frameLost_ = false;        // swapped away, nothing drawn since
    bool windowRgb8_ = false;
    int windowDepthBits_ = 0, windowStencilBits_ = 0;
    uint32_t boundTarget_ = 0;      // 0: the back buffer
    bool upperLeft_ = false;        // the clip-space origin currently set
    bool scissorOn_ = false;

    // A fence after each of the last kFramesAhead frames (GLsync), oldest at nextFence_.
    void* frameFences_[kFramesAhead] = {};
    int nextFence_ = 0;

    std::unordered_map<uint32_t, TextureFacts> textures_;
    std::unordered_map<uint32_t, Target> targets_;  // keyed by framebuffer name
    Applied applied_;
};

} // namespace host
