// 10,000 entities through the entity manager (half of them visible, four layers, 1% of
// them changing z every frame), updated and drawn, next to the same visible sprites moved
// and drawn directly. The ratio is the scene graph's own cost.
//
//   SDL_VIDEODRIVER=offscreen ./entity_frame_bench [frames]

#include "EntityManager/Entity.h"
#include "EntityManager/EntityManager.h"
#include "BenchSupport.h"
#include "platform/PGE.h"
#include "platform/pgeSprite.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::EntityManager;

namespace {

constexpr int kWidth = 1024, kHeight = 768, kSize = 32, kEntities = 10000;

// A fixed seed makes the numbers repeat, so each run with the same frame count gets the same
// layout, speeds and depth changes.
struct Rng {
    uint32_t seed = 12345;
    float Next() {
        seed = seed * 214013u + 2531011u;
        // Bits 16 to 30 give 0 to 32767, so the result runs from 0 to 1 with both ends included.
        // Indexes are therefore scaled by kEntities - 1, which keeps the largest at 9999.
        return static_cast<float>((seed >> 16) & 0x7FFF) / 32767.0f;
    }
};

// Step() moves first and turns afterwards, so a sprite may stand past an edge for one frame: at x
// = 991 with dx = 2 it reaches 993, beyond 992, dx becomes -2 and the next step returns it to 991.
struct Motion {
    float x, y, dx, dy;
    void Step() {
        x += dx;
        y += dy;
        if (x < 0 || x > kWidth - kSize)
            dx = -dx;
        if (y < 0 || y > kHeight - kSize)
            dy = -dy;
    }
};

// A moving sprite as the scene graph holds it.
class SpriteEntity final : public CEntity {
public:
    SpriteEntity(pgeSprite* sprite, Motion motion) : sprite_(sprite), motion_(motion) {
        SetXY(motion_.x, motion_.y);
    }
    // The elapsed time is ignored: one call is one step, the same work the direct side does per
    // sprite and frame.
    void Update(float) override {
        motion_.Step();
        SetXY(motion_.x, motion_.y);
    }
    void Render() override { sprite_->Render(GetScrX(), GetScrY()); }

private:
    // Not owned; all entities share the one sprite in main, which has to outlive them.
    pgeSprite* sprite_;
    Motion motion_;
};

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Per side the median block of frames and the fastest and slowest, and the ratio of the
// medians.
void PrintFigures(const bench::FrameLog& graph, const bench::FrameLog& plain) {
    const bench::Summary g = graph.Blocks(), p = plain.Blocks();
    std::printf("ms per frame over blocks of %d frames: median (fastest-slowest)\n", bench::kBlockFrames);
    std::printf("%8s %26s %26s %8s\n", "entities", "scene graph", "direct", "ratio");
    std::printf("%8d %26s %26s %8.3f\n", kEntities, bench::Format(g).c_str(), bench::Format(p).c_str(),
                g.median / p.median);
}

} // namespace

int main(int argc, char** argv) {
    // The default of 300 frames makes ten blocks of 30; frames beyond the last whole block do not
    // reach the printed figures.
    const int frames = bench::FramesFromArguments(argc, argv, 300);
    PGE* pge = bench::StartPlatform(kWidth, kHeight);
    if (!pge)
        return 1;
    const pgeTexture texture = pge->Texture_Create(kSize, kSize);
    uint32_t* pixels = pge->Texture_Lock(texture, false);
    for (int i = 0; i < kSize * kSize; ++i)
        pixels[i] = 0x80FFC080;
    pge->Texture_Unlock(texture);
    pgeSprite sprite(texture, 0, 0, kSize, kSize);

    Rng rng;
    std::vector<Motion> motions(kEntities);
    for (auto& m : motions)
        m = {rng.Next() * (kWidth - kSize), rng.Next() * (kHeight - kSize), rng.Next() * 4 - 2, rng.Next() * 4 - 2};

    {
        // The inner scope ends the manager's life before the platform is released.
        EntityManager manager;
        std::vector<CEntity*> entities;
        entities.reserve(kEntities);
        for (int i = 0; i < kEntities; ++i) {
            CEntity* e = manager.Create<SpriteEntity>(&sprite, motions[static_cast<size_t>(i)]);
            e->SetLayer(static_cast<float>(i % 4));
            e->SetZ(rng.Next());
            // Even indexes are visible, so the 5,000 drawn entities fall in layers 0 and 2, while
            // layers 1 and 3 hold only hidden ones.
            e->SetVisible(i % 2 == 0);
            entities.push_back(e);
        }
        manager.Update(0.0f);  // adopts them

        // Copies of the visible entities' starting motions, advanced separately from the entities.
        std::vector<Motion> direct;
        for (int i = 0; i < kEntities; i += 2)
            direct.push_back(motions[static_cast<size_t>(i)]);

        bench::FrameLog graph, plain;
        // Frame -1 runs both sides as a warm-up and is not logged.
        for (int f = -1; f < frames; ++f) {
            // 1% of the entities move in depth; the render list is re-sorted once.
            for (int k = 0; k < kEntities / 100; ++k)
                entities[static_cast<size_t>(rng.Next() * (kEntities - 1))]->SetZ(rng.Next());
            // The clock starts after the SetZ calls, so only what they cause inside Update and
            // Render is counted.
            auto start = Clock::now();
            manager.Update(0.002f);
            pge->Gfx_BeginScene();
            pge->Gfx_Clear(0xFF000000);
            manager.Render();
            pge->Gfx_EndScene();
            // Waits until the GPU has finished, so this side's drawing is not charged to the
            // other's time.
            glFinish();
            if (f >= 0)
                graph.Add(Ms(start));

            start = Clock::now();
            for (Motion& m : direct)
                m.Step();
            pge->Gfx_BeginScene();
            pge->Gfx_Clear(0xFF000000);
            for (const Motion& m : direct)
                sprite.Render(m.x, m.y);
            pge->Gfx_EndScene();
            glFinish();
            if (f >= 0)
                plain.Add(Ms(start));
        }
        PrintFigures(graph, plain);
    }
    pge->Release();
    return 0;
}
