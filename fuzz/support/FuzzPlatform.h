#pragma once
// The platform for fuzz targets that need one: opened once, windowed on SDL's offscreen
// video driver, drawing into a backend that keeps nothing.

#include "host/gpu/GpuBackend.h"
#include "platform/PGE_Impl.h"

#include <cstdlib>
#include <memory>

namespace fuzzsupport {

class NullBackend final : public host::GpuBackend {
public:
    bool ResizeBackBuffer(int, int, bool) override { return true; }
    uint32_t CreateTexture(int, int, const uint8_t*) override { return ++lastId_; }
    void UpdateTexture(uint32_t, int, int, int, int, const uint8_t*, int) override {}
    void DeleteTexture(uint32_t) override {}
    uint32_t CreateTarget(int, int, bool) override { return ++lastId_; }
    uint32_t TargetTexture(uint32_t target) override { return target; }
    void DeleteTarget(uint32_t) override {}
    bool BindTarget(uint32_t) override { return true; }
    void Clear(const host::GpuRect&, uint32_t, float, uint32_t, uint32_t) override {}
    void Draw(host::Primitive, const host::GpuVertex*, size_t, const host::DrawState&) override {}
    void BeginFrame() override {}
    void Present() override {}
    bool ReadBackBuffer(int&, int&, uint8_t*, size_t) override { return false; }
    // What the software renderer the tests run on answers.
    int MaxTextureSize() const override { return 16384; }

private:
    uint32_t lastId_ = 0;
};

// The process's platform, kept open until exit.
inline PGE* OpenPlatform() {
    static PGE* const pge = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("PELORIN_NO_MESSAGE_BOXES", "1", 0);
        PGE* created = pgeCreate();
        PGE_Impl::Instance()->UseBackend(std::make_unique<NullBackend>());
        created->System_SetStateBool(PGE_WINDOWED, true);
        if (!created->System_Initiate())
            std::abort();
        return created;
    }();
    return pge;
}

} // namespace fuzzsupport
