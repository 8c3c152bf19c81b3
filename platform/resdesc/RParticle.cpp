/*
 * Builds the particle system on the first request, looking up its sprite through the manager only
 * then.
 */
#include "platform/resdesc/RParticle.h"

#include "platform/pgeResourceManager.h"

bool RParticle::Get(pgeResourceManager& manager) {
    if (!system_)
        system_ = std::make_unique<pgeParticleSystem>(params_.filename.c_str(), manager.GetSprite(params_.sprite));
    return true;
}
