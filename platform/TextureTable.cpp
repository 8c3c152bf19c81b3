/*
 * Maps handles to backend textures and render targets. Creation checks the size first, makes the
 * backend object and only then issues a handle, so a failure leaves no entry behind. Lock hands
 * out a pointer into a texture's CPU copy and Unlock sends the locked region to the backend, so
 * the calls come in pairs. A render target takes two entries, one in each map, which are made and
 * removed together.
 */
#include "platform/TextureTable.h"

#include <cstring>

TextureTable::TextureTable(ErrorSink onError) : onError_(std::move(onError)) {}

bool TextureTable::FitsBackend(int width, int height) const {
    return backend_ && width > 0 && height > 0 && width <= MaxSize() && height <= MaxSize();
}

void TextureTable::Clear() {
    if (backend_) {
        for (auto& [handle, target] : targets_)
            backend_->DeleteTarget(target.gpu);
        // A target's texture went with its target.
        for (auto& [handle, texture] : textures_)
            if (!texture.isTarget)
                backend_->DeleteTexture(texture.gpu);
    }
    // The maps are emptied with or without a backend. nextHandle_ keeps counting, so handles from
    // before stay unknown afterwards.
    targets_.clear();
    textures_.clear();
}

// --- Textures ------------------------------------------------------------------------------

pgeTexture TextureTable::CreateTexture(int width, int height, const uint8_t* bgra) {
    if (!FitsBackend(width, height))
        return 0;
    Texture record;
    record.width = width;
    record.height = height;
    // The product is taken in size_t so that a large texture does not overflow int; 64 × 32 gives
    // 8192 bytes.
    record.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (bgra)
        std::memcpy(record.pixels.data(), bgra, record.pixels.size());
    record.gpu = backend_->CreateTexture(width, height, record.pixels.data());
    if (!record.gpu)
        return 0;
    // The number is taken after the backend has succeeded, so a failed creation uses up no handle.
    const pgeTexture handle = nextHandle_++;
    textures_.emplace(handle, std::move(record));
    return handle;
}

bool TextureTable::IsFreeable(pgeTexture tex) const {
    const Texture* record = Find(tex);
    return record && !record->isTarget;
}

void TextureTable::FreeTexture(pgeTexture tex) {
    const auto it = textures_.find(tex);
    // A target's texture is refused because FreeTarget deletes it along with its target.
    if (it == textures_.end() || it->second.isTarget)
        return;
    if (backend_)
        backend_->DeleteTexture(it->second.gpu);
    textures_.erase(it);
}

// A 64 × 32 texture gives 2048 for the image size and 8192 otherwise; an unknown handle gives 0,
// because Width and Height do.
int TextureTable::Size(pgeTexture tex, bool imageSize) const {
    const int w = Width(tex, imageSize), h = Height(tex, imageSize);
    return imageSize ? w * h : w * h * 4;
}

uint32_t TextureTable::Gpu(pgeTexture tex) const {
    if (tex == 0)
        return 0;
    const Texture* record = Find(tex);
    return record ? record->gpu : 0;
}

uint32_t* TextureTable::Lock(pgeTexture tex, bool readOnly, int left, int top, int width, int height) {
    const auto it = textures_.find(tex);
    if (it == textures_.end() || it->second.isTarget || it->second.locked) {
        onError_("Can't lock texture");
        return nullptr;
    }
    Texture& record = it->second;
    // The bounds test below subtracts, since left + width could overflow. In a texture 64 wide,
    // left 40 with width 24 passes, as 40 is not above 64 − 24, and left 41 fails.
    if (width == 0 || height == 0) {
        left = top = 0;
        width = record.width;
        height = record.height;
    } else if (left < 0 || top < 0 || width < 0 || height < 0 || left > record.width - width ||
               top > record.height - height) {
        onError_("Can't lock texture");
        return nullptr;
    }
    record.locked = true;
    record.lockedReadOnly = readOnly;
    record.lock = {left, top, width, height};
    // Points at the region's first pixel inside the whole image, so rows lie a full texture width
    // apart. Left 3, top 2 in a texture 10 wide is byte (2 × 10 + 3) × 4 = 92.
    return reinterpret_cast<uint32_t*>(record.pixels.data() +
                                       (static_cast<size_t>(top) * record.width + static_cast<size_t>(left)) * 4);
}

void TextureTable::Unlock(pgeTexture tex) {
    const auto it = textures_.find(tex);
    if (it == textures_.end() || !it->second.locked)
        return;
    Texture& record = it->second;
    record.locked = false;
    // After a read-only lock nothing is uploaded, so the backend keeps the image it had.
    if (!record.lockedReadOnly && backend_) {
        const Region& r = record.lock;
        const uint8_t* start = record.pixels.data() + (static_cast<size_t>(r.top) * record.width + r.left) * 4;
        backend_->UpdateTexture(record.gpu, r.left, r.top, r.width, r.height, start, record.width * 4);
    }
}

// --- Render targets --------------------------------------------------------------------------

pgeTarget TextureTable::CreateTarget(int width, int height, bool zbuffer) {
    if (!FitsBackend(width, height)) {
        onError_("Can't create render target texture");
        return 0;
    }
    const uint32_t gpu = backend_->CreateTarget(width, height, zbuffer);
    if (!gpu) {
        onError_(zbuffer ? "Can't create render target depth buffer" : "Can't create render target texture");
        return 0;
    }
    Texture texture;
    texture.width = width;
    texture.height = height;
    texture.gpu = backend_->TargetTexture(gpu);
    texture.isTarget = true;
    const pgeTexture textureHandle = nextHandle_++;
    textures_.emplace(textureHandle, std::move(texture));
    const pgeTarget handle = nextHandle_++;
    targets_.emplace(handle, Target{width, height, zbuffer, gpu, textureHandle});
    return handle;
}

void TextureTable::FreeTarget(pgeTarget target) {
    const auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    if (backend_)
        backend_->DeleteTarget(it->second.gpu);
    // The texture entry goes first, because its handle is read from the target record erased next.
    textures_.erase(it->second.texture);
    targets_.erase(it);
}

const TextureTable::Target* TextureTable::FindTarget(pgeTarget target) const {
    const auto it = targets_.find(target);
    // The pointer survives the adding of other targets, as unordered_map does not move its
    // elements; it ends with FreeTarget or Clear.
    return it == targets_.end() ? nullptr : &it->second;
}
