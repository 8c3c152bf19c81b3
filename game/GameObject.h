#pragma once
// A named scene object that shows one animation, can be clipped to a rectangle and carries
// particle systems that follow it. It queues itself with the entity manager when made.

#include "EntityManager/AutoRegisterEntity.h"
#include "EntityManager/EntityRef.h"
#include "EntityManager/RenderClipper.h"

#include <memory>
#include <string>
#include <vector>

namespace PelorinEngine {

class CAnimation;
class CGameScreen;
class CParticleSystemEntity;

class CGameObject : public CAutoRegisterEntity, public CRenderClipper {
public:
    // Angle in radians. Throws std::invalid_argument for a null animation (the manager
    // then forgets the half-made object).
    CGameObject(const std::string& name, std::shared_ptr<CAnimation> animation, float x, float y, float z,
                float angle, float scaleX, float scaleY);
    ~CGameObject() override;

    void Update(float dt) override;
    void Render() override;

    // The game screen that lists this object, or null. The screen sets and clears it; the
    // destructor takes the object off that screen's list.
    CGameScreen* GetOwner() const;
    void SetOwner(CGameScreen* owner);

    CAnimation& GetAnimation() const { return *animation_; }
    // The object alone owns its animation; script handles are built on this and expire with it.
    const std::shared_ptr<CAnimation>& GetAnimationPointer() const { return animation_; }
    // Takes a copy (which holds its own reference on the texture): the caller keeps the
    // argument. Null or the object's own animation change nothing.
    void SetAnimation(const CAnimation* animation);

    // The system is made, fired, attached to this object at z 0.001 and queued with the
    // entity manager, which owns it.
    CParticleSystemEntity* AddParticleSystem(const std::string& fileName, const std::string& spriteName,
                                             bool randomize);
    bool HasParticleSystem();
    // Null, with a Warning, for an index outside the list.
    CParticleSystemEntity* GetParticleSystem(int index);
    void DeleteParticleSystem(int index);
    void ResetParticleSystem();

private:
    struct ParticleEntry {
        EntityRef<CParticleSystemEntity> entity;
        bool randomize = false;
    };

    // Drops the entries whose system was deleted, or moved away from this object, by
    // someone else (a script may destroy or re-attach it directly).
    void DropLostParticleSystems();
    bool IsValidIndex(int index) const;
    static void StopAndDestroy(CParticleSystemEntity& entity);

    std::shared_ptr<CAnimation> animation_;
    std::vector<ParticleEntry> particleSystems_;
};

} // namespace PelorinEngine
