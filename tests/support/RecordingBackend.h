/*
 * Keeps GPU state in plain memory: creation calls hand out ids and fill the texture and target
 * maps, uploads write into byte buffers, and clears and draws are appended to lists in call order.
 * Textures and targets take their ids from one counter, so a target and its texture get different
 * numbers. Nothing is rasterised: Clear and Draw leave the texture bytes alone. Tests read the
 * public fields directly, and set refuseResize to provoke a failure.
 */
#pragma once
// A drawing backend that records what the renderer asks for, so tests can check batching,
// states and geometry without a GPU.

#include "host/gpu/GpuBackend.h"

#include <cstring>
#include <map>
#include <vector>

// The vertices are a copy, so a record stays valid when the caller reuses its buffer. `count` is
// in primitives, not vertices.
struct RecordedDraw {
    host::Primitive primitive;
    std::vector<host::GpuVertex> vertices;
    size_t count;
    host::DrawState state;
};

struct RecordedClear {
    host::GpuRect rect;
    uint32_t argb;
    float z;
    uint32_t stencil;
    uint32_t flags;
};

class RecordingBackend final : public host::GpuBackend {
public:
    struct Texture {
        int width = 0, height = 0;
        std::vector<uint8_t> bgra;
    };

    std::vector<RecordedDraw> draws;
    std::vector<RecordedClear> clears;
    std::map<uint32_t, Texture> textures;
    std::map<uint32_t, uint32_t> targets;  // target → its texture
    std::map<uint32_t, int> deleteCalls;   // texture → how often DeleteTexture named it
    uint32_t boundTarget = 0;
    int frames = 0;  // BeginFrame calls
    int presents = 0;
    bool refuseResize = false;  // the next back-buffer changes fail
    int backBufferWidth = 0, backBufferHeight = 0;
    bool backBufferDepth = false;

    bool ResizeBackBuffer(int width, int height, bool depthStencil) override {
        // A refused change leaves the size and depth flag of the last accepted one in place.
        if (refuseResize)
            return false;
        backBufferWidth = width;
        backBufferHeight = height;
        backBufferDepth = depthStencil;
        return true;
    }
    uint32_t CreateTexture(int width, int height, const uint8_t* bgra) override {
        const uint32_t id = next_++;
        Texture& t = textures[id];
        t.width = width;
        t.height = height;
        // Without source pixels the texture stays all zero, which is what CreateTarget relies on.
        t.bgra.assign(static_cast<size_t>(width) * height * 4, 0);
        if (bgra)
            std::memcpy(t.bgra.data(), bgra, t.bgra.size());
        return id;
    }
    void UpdateTexture(uint32_t texture, int x, int y, int width, int height, const uint8_t* bgra,
                       int pitchBytes) override {
        auto it = textures.find(texture);
        if (it == textures.end())
            return;
        Texture& t = it->second;
        // The rectangle must lie inside the texture, since nothing clips it. Source rows are
        // pitchBytes apart and may be padded. In a texture 8 wide, x = 2 and y = 1 put the first
        // row at byte (1 * 8 + 2) * 4 = 40.
        for (int row = 0; row < height; ++row)
            std::memcpy(t.bgra.data() + ((static_cast<size_t>(y) + row) * t.width + x) * 4,
                        bgra + static_cast<size_t>(row) * pitchBytes, static_cast<size_t>(width) * 4);
    }
    void DeleteTexture(uint32_t texture) override {
        // Counted before the erase and without a lookup, so repeated deletes and unknown ids show
        // up as well.
        ++deleteCalls[texture];
        textures.erase(texture);
    }
    uint32_t CreateTarget(int width, int height, bool) override {
        // The target takes its number first: on a fresh backend the target is 1 and its texture 2.
        const uint32_t target = next_++;
        targets[target] = CreateTexture(width, height, nullptr);
        return target;
    }
    uint32_t TargetTexture(uint32_t target) override {
        auto it = targets.find(target);
        return it == targets.end() ? 0 : it->second;
    }
    void DeleteTarget(uint32_t target) override {
        auto it = targets.find(target);
        if (it == targets.end())
            return;
        // The texture goes with its target, but deleteCalls does not count it.
        textures.erase(it->second);
        targets.erase(it);
    }
    bool BindTarget(uint32_t target) override {
        // 0 needs no entry in the map; ids start at 1, so it does not clash with a created target.
        if (target != 0 && !targets.count(target))
            return false;
        boundTarget = target;
        return true;
    }
    void Clear(const host::GpuRect& rect, uint32_t argb, float z, uint32_t stencil, uint32_t flags) override {
        clears.push_back({rect, argb, z, stencil, flags});
    }
    void Draw(host::Primitive primitive, const host::GpuVertex* vertices, size_t count,
              const host::DrawState& state) override {
        // Vertices per primitive, needed to size the copy: 5 triangles take 15 vertices, and
        // whatever is neither lines nor triangles takes 4 each.
        const size_t per = primitive == host::Primitive::Lines ? 2 : primitive == host::Primitive::Triangles ? 3 : 4;
        draws.push_back({primitive, std::vector<host::GpuVertex>(vertices, vertices + count * per), count, state});
    }
    void BeginFrame() override { ++frames; }
    void Present() override { ++presents; }
    bool ReadBackBuffer(int&, int&, uint8_t*, size_t) override { return false; }
    int MaxTextureSize() const override { return 16384; }

private:
    uint32_t next_ = 1;
};
