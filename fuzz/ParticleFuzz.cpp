// ".psi" particle files: the record read as the resource manager reads it, then the system
// fired, moved, run and drawn for a few frames of the kinds the game gives it.
#include "support/FuzzPlatform.h"
#include "support/FuzzSupport.h"
#include "platform/pgeParticleSystem.h"
#include "platform/pgeSprite.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PGE* pge = fuzzsupport::OpenPlatform();
    static pgeSprite sprite(0, 0.0f, 0.0f, 16.0f, 16.0f);

    const fuzzsupport::MemoryFile file(data, size);
    auto system = std::make_unique<pgeParticleSystem>(file.Path().c_str(), &sprite);

    // What follows the record steers the run: frame lengths, moves, stops and restarts.
    FuzzedDataProvider steps(data + std::min<size_t>(size, sizeof(pgeParticleSystemInfo)),
                             size - std::min<size_t>(size, sizeof(pgeParticleSystemInfo)));
    constexpr float kFrames[] = {0.0f, 0.015625f, 0.125f, 0.25f, 1.0f, 5.0f};
    system->Fire();
    pge->Gfx_BeginScene();
    // A record alone runs a second in eighths.
    for (int frame = 0; frame < 64 && (frame < 8 || steps.remaining_bytes() > 0); ++frame) {
        if (steps.remaining_bytes() == 0) {
            system->Update(0.125f);
            system->Render();
            continue;
        }
        switch (steps.ConsumeIntegralInRange(0, 3)) {
        case 0:
            system->MoveTo(steps.ConsumeFloatingPointInRange(-2048.0f, 2048.0f),
                           steps.ConsumeFloatingPointInRange(-2048.0f, 2048.0f));
            break;
        case 1:
            system->Stop(steps.ConsumeBool());
            break;
        case 2:
            system->Fire();
            break;
        default:
            break;
        }
        system->Update(steps.PickValueInArray(kFrames));
        system->Render();
    }
    system->Update(0.125f);
    system->RenderTransformed(0.5f);
    pge->Gfx_EndScene();
    return 0;
}
