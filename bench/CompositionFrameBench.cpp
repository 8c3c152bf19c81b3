// 2,000 composition elements in 500 chains of depth 4 (each element follows its parent
// element's matrix), each driven by three looping effectors: its own (x), and two that the
// entity manager runs (angle, scale). One sequence updates and draws them every frame; next
// to it the same quads are drawn directly, their corners computed beforehand. The ratio is
// the cost of the composition machinery.
//
//   SDL_VIDEODRIVER=offscreen ./composition_frame_bench [frames]

#include "BenchSupport.h"
#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Composition/CompositionElement.h"
#include "EntityManager/Entity/Composition/CompositionSequence.h"
#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"
#include "EntityManager/Entity/Effector/AutoRegisterAnimationEffector.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/RenderContext.h"
#include "platform/BmpFile.h"
#include "platform/PGE.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace PelorinEngine;

namespace {

constexpr int kWidth = 1024, kHeight = 768, kSize = 32;
constexpr int kChains = 500, kDepth = 4;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A 32 × 32 picture on disk for the texture cache: a ring, so the quads are not flat.
std::string WritePicture() {
    const auto path = std::filesystem::temp_directory_path() / "pelorin_composition_bench.bmp";
    std::filesystem::remove(path);
    std::vector<uint8_t> bgr(kSize * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
            const bool ring = d2 > 64 && d2 < 225;
            uint8_t* p = &bgr[(static_cast<size_t>(y) * kSize + x) * 3];
            p[0] = ring ? 80 : 20, p[1] = ring ? 192 : 40, p[2] = ring ? 255 : 60;
        }
    return WriteBmp24(path.string(), kSize, kSize, bgr) ? path.string() : std::string();
}

// One chain: a root placed on the screen, then three children each offset from the one
// before, every element turning, breathing and swaying on its own key times.
void AddChain(CCompositionSequence& sequence, const std::string& picture, int index,
              std::vector<CAutoRegisterAnimationEffector*>& driven) {
    CCompositionElement* parent = nullptr;
    const float x = static_cast<float>(40 + (index % 25) * 38), y = static_cast<float>(40 + (index / 25) * 34);
    for (int level = 0; level < kDepth; ++level) {
        std::shared_ptr<CAnimation> animation = CreateAnimationByTextureName(picture);
        const ElementPtr element = CCompositionElement::Create(std::move(animation));
        element->SetHotSpot(kSize / 2.0f, kSize / 2.0f);
        const float baseX = level == 0 ? x : 12.0f;
        const float baseY = level == 0 ? y : 0.0f;
        element->SetXY(baseX, baseY);
        const float period = 1.0f + 0.125f * static_cast<float>((index + level) % 8);
        CAnimationEffectorEx& sway = *element->GetEffector();
        sway.SetKey(1, 0.0f, baseX);
        sway.SetKey(1, period / 2, baseX + 6.0f);
        sway.SetKey(1, period, baseX);
        sway.SetMode(CAnimationEffector::kLoop);
        // The entity manager owns these two from their construction.
        auto* turn = new CAutoRegisterAnimationEffector();
        turn->SetKey(3, 0.0f, 0.0f);
        turn->SetKey(3, period, 6.2831853f);
        auto* breathe = new CAutoRegisterAnimationEffector();
        breathe->SetKey(5, 0.0f, 1.0f);
        breathe->SetKey(5, period / 2, 0.75f);
        breathe->SetKey(5, period, 1.0f);
        for (CAutoRegisterAnimationEffector* effector : {turn, breathe}) {
            effector->SetMode(CAnimationEffector::kLoop);
            effector->AttachTo(element.get());
            effector->Play();
            driven.push_back(effector);
        }
        if (parent)
            element->SetParentElement(parent);
        sequence.AddElement(element.get());
        parent = element.get();
    }
}

} // namespace

int main(int argc, char** argv) {
    // The reference keeps every frame's quads (about 200 KB a frame).
    const int frames = std::min(bench::FramesFromArguments(argc, argv, 300), 300);
    PGE* pge = bench::StartPlatform(kWidth, kHeight);
    if (!pge)
        return 1;
    const std::string picture = WritePicture();
    if (picture.empty()) {
        std::fprintf(stderr, "Cannot write the benchmark's picture\n");
        return 1;
    }
    CRenderContext context;
    SetRenderContext(&context);
    {
        EntityManager manager;
        const std::shared_ptr<CCompositionSequence> sequence = CCompositionSequence::Create();
        std::vector<CAutoRegisterAnimationEffector*> driven;
        for (int chain = 0; chain < kChains; ++chain)
            AddChain(*sequence, picture, chain, driven);
        manager.Update(0.0f);  // adopts the driven effectors
        sequence->Play();

        const auto frame = [&] {
            manager.Update(1.0f / 60.0f);
            sequence->Update(1.0f / 60.0f);
            context.Advance();
            pge->Gfx_BeginScene();
            pge->Gfx_Clear(0xFF000000);
            sequence->Render();
            pge->Gfx_EndScene();
            glFinish();
        };
        // The reference: the quads of every frame, recorded on a first run of the sequence,
        // drawn as they stand with the same texture and blending; the timed run replays the
        // sequence from its start, so both draw the same geometry frame by frame.
        std::vector<std::vector<pgeQuad>> recorded(static_cast<size_t>(frames));
        for (std::vector<pgeQuad>& quads : recorded) {
            frame();
            for (const ElementPtr& element : sequence->GetElements())
                quads.push_back(element->GetRenderQuad());
        }
        sequence->Play();
        for (CAutoRegisterAnimationEffector* effector : driven)
            effector->Play();
        const auto reference = [&](const std::vector<pgeQuad>& quads) {
            pge->Gfx_BeginScene();
            pge->Gfx_Clear(0xFF000000);
            for (const pgeQuad& quad : quads)
                pge->Gfx_RenderQuad(&quad);
            pge->Gfx_EndScene();
            glFinish();
        };

        // Alternate, each going first every other frame, so that both see the same machine
        // state.
        bench::FrameLog engine, direct;
        for (int f = 0; f < frames; ++f) {
            for (int turn = 0; turn < 2; ++turn) {
                const auto start = Clock::now();
                if ((f + turn) % 2 == 0) {
                    frame();
                    engine.Add(MsSince(start));
                } else {
                    reference(recorded[static_cast<size_t>(f)]);
                    direct.Add(MsSince(start));
                }
            }
        }
        const bench::Summary e = engine.Blocks(), d = direct.Blocks();
        std::printf("ms per frame over blocks of %d frames: median (fastest-slowest)\n", bench::kBlockFrames);
        std::printf("%8s %26s %26s %8s\n", "elements", "composition", "direct quads", "ratio");
        std::printf("%8zu %26s %26s %8.2f\n", sequence->GetElements().size(), bench::Format(e).c_str(),
                    bench::Format(d).c_str(), e.median / d.median);
    }
    SetRenderContext(nullptr);
    std::filesystem::remove(picture);
    pge->System_Shutdown();
    pge->Release();
    return 0;
}
