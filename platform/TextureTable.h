#pragma once
// The textures and render targets behind the platform's handles. A texture keeps a CPU
// copy of its pixels: a lock hands out that copy and the unlock uploads what was written.

#include "host/gpu/GpuBackend.h"
#include "platform/PGE.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class TextureTable {
public:
    // Reports a failure text (logged and kept as the platform's last error).
    using ErrorSink = std::function<void(const std::string&)>;

    struct Target {
        int width = 0, height = 0;
        bool depth = false;
        uint32_t gpu = 0;
        pgeTexture texture = 0;  // the table's handle of its colour surface
    };

    explicit TextureTable(ErrorSink onError);

    // The backend textures and targets live on; null makes creation fail while frees and
    // unlocks touch only the table.
    void Attach(host::GpuBackend* backend) { backend_ = backend; }
    // Deletes every texture and target on the backend and empties the table.
    void Clear();
    int MaxSize() const { return backend_ ? backend_->MaxTextureSize() : 0; }

    // B,G,R,A pixels, rows top first, tightly packed; null starts out transparent black.
    pgeTexture CreateTexture(int width, int height, const uint8_t* bgra);
    // A texture that Free would delete: known and not the surface of a target.
    bool IsFreeable(pgeTexture tex) const;
    void FreeTexture(pgeTexture tex);
    // Target textures have no image size: 0 when `imageSize` asks for it.
    int Width(pgeTexture tex, bool imageSize) const {
        const Texture* record = Find(tex);
        return record && !(imageSize && record->isTarget) ? record->width : 0;
    }
    int Height(pgeTexture tex, bool imageSize) const {
        const Texture* record = Find(tex);
        return record && !(imageSize && record->isTarget) ? record->height : 0;
    }
    // The CPU copy behind a texture (Width × Height × 4 bytes, rows top first), read without
    // a lock; null for an unknown handle and for target textures, which have none.
    const uint8_t* Pixels(pgeTexture tex) const {
        const Texture* record = Find(tex);
        return record && !record->isTarget ? record->pixels.data() : nullptr;
    }
    // Pixels for the image size, bytes otherwise.
    int Size(pgeTexture tex, bool imageSize) const;
    // The backend's texture for a handle; 0 (opaque white) for none or an unknown one.
    uint32_t Gpu(pgeTexture tex) const;

    // A zero width or height locks the whole texture; one lock at a time.
    uint32_t* Lock(pgeTexture tex, bool readOnly, int left, int top, int width, int height);
    void Unlock(pgeTexture tex);

    pgeTarget CreateTarget(int width, int height, bool zbuffer);
    // Deletes the target together with its texture.
    void FreeTarget(pgeTarget target);
    const Target* FindTarget(pgeTarget target) const;

private:
    struct Region {
        int left = 0, top = 0, width = 0, height = 0;
    };
    struct Texture {
        int width = 0, height = 0;
        uint32_t gpu = 0;
        std::vector<uint8_t> pixels;  // the CPU copy locks hand out; empty for target textures
        bool isTarget = false;
        bool locked = false;
        bool lockedReadOnly = false;
        Region lock;
    };

    const Texture* Find(pgeTexture tex) const {
        const auto it = textures_.find(tex);
        return it == textures_.end() ? nullptr : &it->second;
    }
    bool FitsBackend(int width, int height) const;

    ErrorSink onError_;
    host::GpuBackend* backend_ = nullptr;
    std::unordered_map<uint32_t, Texture> textures_;
    std::unordered_map<uint32_t, Target> targets_;
    // Textures and targets share one sequence; a freed handle is never issued again.
    uint32_t nextHandle_ = 1;
};
