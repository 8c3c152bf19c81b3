#pragma once
// A "Particle" resource: a particle system from its ".psi" file, drawn with the sprite of
// the named Sprite resource (or nothing when no such sprite is declared).

#include "platform/pgeParticleSystem.h"
#include "platform/resdesc/ResDesc.h"

#include <memory>

class RParticle final : public ResDesc {
public:
    using ResDesc::ResDesc;

    bool Get(pgeResourceManager& manager) override;
    void Free() override { system_.reset(); }

    pgeParticleSystem* System() const { return system_.get(); }

private:
    std::unique_ptr<pgeParticleSystem> system_;
};
