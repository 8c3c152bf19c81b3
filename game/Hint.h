#pragma once
// The sparkles that show the player where to look: five particle systems circling a point
// for three seconds, then a burst. The play field owns one and moves it from object to object.

#include "EntityManager/Entity.h"
#include "EntityManager/EntityRef.h"

#include <vector>

namespace PelorinEngine {

class CParticleSystemEntity;

class Hint : public CEntity {
public:
    static constexpr float kShowTime = 3.0f;
    static constexpr float kRadius = 70.0f;

    // Queues a new hint with the current entity manager, which owns it from then on. It
    // stays paused until its first ShowAtPoint. Throws std::logic_error without a manager.
    static Hint* Create();

    void Update(float dt) override;

    // Replaces the sparkles with five new ones around the screen point and starts the three
    // seconds. A layer of -1 keeps the hint's own layer.
    void ShowAtPoint(float x, float y, float z, float layer);
    // Over the entity's screen position, just above it; nothing for a null entity.
    void ShowAt(const CEntity* entity);
    // The burst: every sparkle emits densely in all directions for a moment, then no more.
    void FadeOut();

    float GetRemainingTime() const { return remainingTime_; }
    // A sparkle destroyed elsewhere stays listed, expired, until the next ShowAtPoint.
    const std::vector<EntityRef<CParticleSystemEntity>>& GetSparkles() const { return sparkles_; }

private:
    Hint();

    float remainingTime_ = 0.0f;
    std::vector<EntityRef<CParticleSystemEntity>> sparkles_;
};

} // namespace PelorinEngine
