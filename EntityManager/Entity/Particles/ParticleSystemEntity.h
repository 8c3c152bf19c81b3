#pragma once
// A particle system placed in the scene graph: it follows its entity's screen position, fires
// by itself on its first update, and can turn its emission with the entity's screen angle and
// fade its particles with the entity's screen opacity.

#include "EntityManager/Entity.h"

#include <memory>
#include <string>

class pgeParticleSystem;
class pgeSprite;

namespace PelorinEngine {

class CParticleSystemEntity : public CEntity {
public:
    // No system until one is loaded; such an entity updates and draws nothing.
    CParticleSystemEntity();
    ~CParticleSystemEntity() override;

    void Update(float dt) override;
    void Render() override;

    // Replaces the current system with one read from the ".psi" file. The sprite is borrowed
    // from its owner and may be null; a missing file gives a system that never emits.
    virtual void LoadParticleSystem(const std::string& fileName, pgeSprite* sprite);

    pgeParticleSystem* GetParticleSystem() const { return system_.get(); }
    // true fires, false stops emitting and lets live particles die out; either way the first
    // update no longer fires.
    void SetGeneration(bool generate);
    void AffectedByEntityAngle(bool affected) { affectedByAngle_ = affected; }
    void AffectedByOpacity(bool affected) { affectedByOpacity_ = affected; }
    bool IsStarted() const { return started_; }
    bool IsAffectedByEntityAngle() const { return affectedByAngle_; }
    bool IsAffectedByOpacity() const { return affectedByOpacity_; }

private:
    std::unique_ptr<pgeParticleSystem> system_;
    bool started_ = false;
    bool affectedByAngle_ = false;
    bool affectedByOpacity_ = false;
};

// Queues a new entity with the current entity manager, which owns it from then on, and loads
// its system with the named sprite. Throws std::logic_error when no entity manager exists.
CParticleSystemEntity* CreateParticleSystemEntity(const std::string& fileName, const std::string& spriteName);

} // namespace PelorinEngine
