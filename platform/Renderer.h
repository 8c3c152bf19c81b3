#pragma once
// The drawing half of the platform: batches lines, triangles and quads into one vertex
// array per scene, turns blend words, stencil modes and clipping into backend state,
// letter-boxes the design area. Textures and targets live in its texture table.

#include "host/gpu/GpuBackend.h"
#include "platform/Letterbox.h"
#include "platform/PGE.h"
#include "platform/TextureTable.h"

#include <array>
#include <functional>
#include <string>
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
    pgeTexture CreateTexture(int width, int height, const uint8_t* bgra) {
        return textures_.CreateTexture(width, height, bgra);
    }
    // Unbinds it first, so that nothing batched draws with a deleted texture.
    // Handles are never reused, so freeing one that is not (or no longer) a texture does
    // nothing; such frees are counted, as they show an owner that lost track of its own.
    void FreeTexture(pgeTexture tex);
    uint64_t StrayTextureFrees() const { return strayTextureFrees_; }
    int TextureWidth(pgeTexture tex, bool imageSize) const { return textures_.Width(tex, imageSize); }
    int TextureHeight(pgeTexture tex, bool imageSize) const { return textures_.Height(tex, imageSize); }
    int TextureSize(pgeTexture tex, bool imageSize) const { return textures_.Size(tex, imageSize); }
    uint32_t* LockTexture(pgeTexture tex, bool readOnly, int left, int top, int width, int height) {
        return textures_.Lock(tex, readOnly, left, top, width, height);
    }
    void UnlockTexture(pgeTexture tex) { textures_.Unlock(tex); }
    const uint8_t* TexturePixels(pgeTexture tex) const { return textures_.Pixels(tex); }
    int MaxTextureSize() const { return textures_.MaxSize(); }

    pgeTarget CreateTarget(int width, int height, bool zbuffer) {
        return textures_.CreateTarget(width, height, zbuffer);
    }
    // Unbinds its texture and ends a scene drawn into it.
    void FreeTarget(pgeTarget target);
    pgeTexture TargetTexture(pgeTarget target) const {
        const TextureTable::Target* record = textures_.FindTarget(target);
        return record ? record->texture : 0;
    }

    // The back buffer's pixels (rows top first, B,G,R,A).
    bool ReadBackBuffer(int& width, int& height, std::vector<uint8_t>& bgra);

    static constexpr int kVertexCapacity = 4000;

private:
    enum class Kind { Lines = 2, Triangles = 3, Quads = 4 };

    void Flush();
    void SetBlendMode(int blend);
    void SetTextures(pgeTexture tex0, pgeTexture tex1);
    // Draws what was batched with the texture and stops using it.
    void Unbind(pgeTexture tex);
    // A switch of the draw state; what was batched under the old value is drawn first.
    void Switch(bool& setting, bool& drawState, bool on);
    void SetProjection(float x, float y, float w, float h, float dx, float dy, float sx, float sy);
    void ApplyStencilMode(int mode);
    bool CurrentHasDepth() const;
    void ClipScreen(int x, int y, int w, int h);
    void ClipTarget(const TextureTable::Target& target, int x, int y, int w, int h);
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

    TextureTable textures_;
    uint64_t strayTextureFrees_ = 0;
};
