#pragma once
// The drawing backend under the platform's renderer. The renderer keeps the engine's
// drawing semantics (batching, blend words, clipping, letter-boxing) and hands this
// interface complete draw calls; the OpenGL backend carries them out, and tests plug in
// a recording backend to check what would be drawn.

#include <cstddef>
#include <cstdint>

namespace host {

// 32 bytes, laid out exactly like the platform's vertex.
struct GpuVertex {
    float x, y, z;
    uint32_t col;  // 0xAARRGGBB
    float tx, ty;
    float tx2, ty2;
};
static_assert(sizeof(GpuVertex) == 32, "vertex layout is part of the interface");

enum class Primitive { Lines, Triangles, Quads };

enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
};

enum class StencilTest { Equal, Always };
enum class StencilPass { Keep, Replace, Increment, Decrement };

struct GpuRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Everything a draw depends on. Matrices are row-vector 4×4 (a point is a row vector
// multiplied from the left), stored row by row.
struct DrawState {
    uint32_t texture0 = 0;  // 0 = opaque white
    uint32_t texture1 = 0;  // 0 = opaque white
    BlendFactor source = BlendFactor::SrcAlpha;
    BlendFactor destination = BlendFactor::InvSrcAlpha;
    bool colorAdd = false;      // stage 0: min(texel + diffuse, 1) instead of texel × diffuse
    bool depthWrite = false;
    bool depthTest = false;
    bool linearFilter = true;   // stage 0 filter; stage 1 always samples the nearest texel
    bool clamp = true;          // stage 0 addressing: clamp, else wrap; stage 1 always clamps
    bool stencilTest = false;
    StencilTest stencilFunc = StencilTest::Equal;
    int stencilRef = 1;
    StencilPass stencilPass = StencilPass::Keep;
    float texture1Matrix[6] = {1, 0, 0, 1, 0, 0};  // u' = u·m0 + v·m2 + m4, v' = u·m1 + v·m3 + m5
    float view[16] = {};
    float projection[16] = {};
    GpuRect viewport;  // pixels of the bound surface, top-left origin; drawing is clipped to it
};

class GpuBackend {
public:
    virtual ~GpuBackend() = default;

    // The back buffer drawing goes to: width×height pixels, with a 24-bit depth and 8-bit
    // stencil buffer when asked. Called at set-up and whenever the mode changes.
    virtual bool ResizeBackBuffer(int width, int height, bool depthStencil) = 0;

    // Textures hold B,G,R,A bytes, rows top first, tightly packed.
    virtual uint32_t CreateTexture(int width, int height, const uint8_t* bgra) = 0;
    virtual void UpdateTexture(uint32_t texture, int x, int y, int width, int height, const uint8_t* bgra,
                               int pitchBytes) = 0;
    virtual void DeleteTexture(uint32_t texture) = 0;

    // Render targets: an opaque colour surface (no alpha) with an optional 16-bit depth
    // buffer, sampled as a texture through `TargetTexture`.
    virtual uint32_t CreateTarget(int width, int height, bool depth) = 0;
    virtual uint32_t TargetTexture(uint32_t target) = 0;
    virtual void DeleteTarget(uint32_t target) = 0;
    // 0 binds the back buffer.
    virtual bool BindTarget(uint32_t target) = 0;

    // Clears the rectangle of the bound surface; flags: 1 colour, 2 depth, 4 stencil.
    virtual void Clear(const GpuRect& rect, uint32_t argb, float z, uint32_t stencil, uint32_t flags) = 0;
    // Draws `count` primitives from `vertices` (2, 3 or 4 vertices each; quads as two
    // triangles 0-1-2, 2-3-0).
    virtual void Draw(Primitive primitive, const GpuVertex* vertices, size_t count, const DrawState& state) = 0;

    // A frame for the window begins: a backend whose GPU works behind the caller waits here
    // until it is at most a couple of frames behind.
    virtual void BeginFrame() = 0;
    // Shows the back buffer in the window.
    virtual void Present() = 0;
    // The back buffer's pixels, rows top first, B,G,R,A bytes.
    virtual bool ReadBackBuffer(int& width, int& height, uint8_t* bgra, size_t capacity) = 0;
    virtual int MaxTextureSize() const = 0;
};

} // namespace host
