#pragma once
// The drawing half of the platform: batches lines, triangles and quads into one vertex
// array per scene, turns blend words, stencil modes and clipping into backend state,
// letter-boxes the design area, and keeps the texture and render-target tables.

#include "host/gpu/GpuBackend.h"
#include "platform/Letterbox.h"
#include "platform/PGE.h"

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class Renderer {
public:
    // Reports a failure text (logged and kept as the platform's last error).
    using ErrorSink = std::function<void(const std::string&)>;

    explicit Renderer(ErrorSink onError);

    // Takes the backend for a new device; the back buffer is sized from the letter-box.
    bool Setup(host::GpuBackend* backend, const Letterbox& letterbox, bool depthStencil);
    // Frees every texture and target and forgets the backend.
    void Shutdown();
    bool HasDevice() const { return backend_ != nullptr; }
    host::GpuBackend* Backend() const { return backend_; }
    // A new mode: resizes the back buffer (with the depth and stencil buffers chosen at
    // set-up), keeps textures and targets. On failure nothing changes.
    bool Restore(const Letterbox& letterbox);

    // States the platform forwards.
    void SetZBuffer(bool on);
    void SetTextureFilter(bool on);
    void SetTextureClamp(bool on);
    bool TextureClamp() const { return clamp_; }
    void SetStencil(bool on);
    void SetStencilMode(int mode);

    bool BeginScene(pgeTarget target);
    void EndScene();
    bool SceneOpen() const { return sceneOpen_; }
    void Clear(uint32_t color);
    void ClearEx(uint32_t color, float z, uint32_t stencil, uint32_t flags);
    void RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z);
    void RenderTriple(const pgeTriple& triple);
    void RenderQuad(const pgeQuad& quad);
    void RenderMesh(const pgeMesh& mesh);
    pgeVertex* StartBatch(int kind, pgeTexture tex, pgeTexture tex2, int blend, int* maxPrim);
    void FinishBatch(int count);
    void SetClipping(int x, int y, int w, int h);
    void SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale);

    // Textures: B,G,R,A pixels, rows top first, tightly packed.
    pgeTexture CreateTexture(int width, int height, const uint8_t* bgra);
    void FreeTexture(pgeTexture tex);
    int TextureWidth(pgeTexture tex, bool imageSize) const;
    int TextureHeight(pgeTexture tex, bool imageSize) const;
    int TextureSize(pgeTexture tex, bool imageSize) const;
    uint32_t* LockTexture(pgeTexture tex, bool readOnly, int left, int top, int width, int height);
    void UnlockTexture(pgeTexture tex);
    int MaxTextureSize() const;

    pgeTarget CreateTarget(int width, int height, bool zbuffer);
    void FreeTarget(pgeTarget target);
    pgeTexture TargetTexture(pgeTarget target) const;

    // The back buffer's pixels (rows top first, B,G,R,A).
    bool ReadBackBuffer(int& width, int& height, std::vector<uint8_t>& bgra);

    static constexpr int kVertexCapacity = 4000;

private:
    enum class Kind { Lines = 2, Triangles = 3, Quads = 4 };

    struct TextureRecord {
        int width = 0, height = 0;
        uint32_t gpu = 0;
        std::vector<uint8_t> pixels;  // the CPU copy locks hand out; empty for target textures
        bool isTarget = false;
        bool locked = false;
        bool lockedReadOnly = false;
        int lockLeft = 0, lockTop = 0, lockWidth = 0, lockHeight = 0;
    };
    struct TargetRecord {
        int width = 0, height = 0;
        bool depth = false;
        uint32_t gpu = 0;
        pgeTexture texture = 0;
    };

    void Flush();
    void SetBlendMode(int blend);
    void SetTextures(pgeTexture tex0, pgeTexture tex1);
    uint32_t GpuTexture(pgeTexture tex) const;
    void SetProjection(float x, float y, float w, float h, float dx, float dy, float sx, float sy);
    void ApplyStencilMode(int mode);
    bool CurrentHasDepth() const;
    void ClipScreen(int x, int y, int w, int h);
    void ClipTarget(const TargetRecord& target, int x, int y, int w, int h);
    void Texture1Matrix(const pgeQuad& quad, float out[6]) const;

    ErrorSink onError_;
    host::GpuBackend* backend_ = nullptr;
    Letterbox letterbox_;
    bool depthStencil_ = false;

    bool zbuffer_ = false;
    bool filter_ = true;
    bool clamp_ = false;
    bool stencil_ = false;
    int stencilMode_ = -1;

    std::array<pgeVertex, kVertexCapacity> vertices_{};
    bool sceneOpen_ = false;
    Kind kind_ = Kind::Quads;
    int count_ = 0;
    int blend_ = -1;
    pgeTexture tex0_ = 0, tex1_ = 0;
    pgeTarget target_ = 0;
    bool targetChosen_ = false;
    host::DrawState state_;

    std::unordered_map<uint32_t, TextureRecord> textures_;
    std::unordered_map<uint32_t, TargetRecord> targets_;
    uint32_t nextHandle_ = 1;
};
