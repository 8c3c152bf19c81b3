/*
 * Runs a ring of sparkles around a point and ends it with a burst. ShowAtPoint rebuilds the ring
 * and sets the countdown, Update counts down and turns the ring, and FadeOut changes the emission
 * settings when time runs out or when called earlier. The sparkles belong to the entity manager,
 * so the hint keeps references and checks them before use.
 */
#include "game/Hint.h"

#include "EntityManager/Entity/Particles/ParticleSystemEntity.h"
#include "EntityManager/Entity/SpriteLookup.h"
#include "EntityManager/EntityManager.h"
#include "platform/pgeParticleSystem.h"
#include "platform/pgeVector.h"

#include <cmath>
#include <memory>

namespace PelorinEngine {
namespace {

// Single-precision values: the running sum of five steps lands exactly on the limit.
constexpr float kAngleStep = 1.2566371f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kAboveTarget = 50.0f;
// Doubles as the mark of a sparkle that has already burst; FadeOut skips systems emitting at this
// rate.
constexpr int kBurstRate = 300;

const char kParticleFile[] = "Data/Particles/Hint.psi";
const char kSpriteName[] = "HintNewParticle";

// The sparkle while it exists and is not destroyed; it may have gone from elsewhere.
CParticleSystemEntity* LiveSparkle(const EntityRef<CParticleSystemEntity>& ref) {
    if (ref.Expired())
        return nullptr;
    CParticleSystemEntity* sparkle = ref.Get();
    return sparkle->IsAlive() ? sparkle : nullptr;
}

} // namespace

Hint::Hint() { Stop(); }

Hint* Hint::Create() {
    EntityManager& manager = EntityManager::Require();
    std::unique_ptr<Hint> owned(new Hint());
    // Kept because the move below empties the unique_ptr.
    Hint* hint = owned.get();
    manager.AddPending(std::move(owned));
    hint->OnRegistered();
    return hint;
}

void Hint::ShowAtPoint(float x, float y, float z, float layer) {
    for (const auto& ref : sparkles_)
        if (CParticleSystemEntity* sparkle = LiveSparkle(ref))
            sparkle->Destroy();
    sparkles_.clear();

    EntityManager& manager = EntityManager::Require();
    // The angles are 0 and four more steps; the next sum equals kFullTurn and fails the strict
    // comparison, so no sparkle doubles the first.
    for (float angle = 0.0f; angle < kFullTurn; angle += kAngleStep) {
        pgeSprite* sprite = FindSprite(kSpriteName);
        auto owned = std::make_unique<CParticleSystemEntity>();
        CParticleSystemEntity* sparkle = owned.get();
        sparkle->AttachTo(this);
        sparkle->LoadParticleSystem(kParticleFile, sprite);
        manager.AddPending(std::move(owned));
        sparkle->OnRegistered();
        sparkles_.emplace_back(sparkle);
        // Offsets are relative to the hint: the first sparkle sits at (70, 0), the second near
        // (21.6, 66.6).
        sparkle->SetXY(kRadius * std::cos(angle), kRadius * std::sin(angle));
    }

    SetScrXY(x, y);
    SetZ(z);
    if (layer != -1.0f)
        SetLayer(layer);
    Show();
    Go();
    remainingTime_ = kShowTime;
}

void Hint::ShowAt(const CEntity* entity) {
    if (!entity)
        return;
    ShowAtPoint(entity->GetScrX(), entity->GetScrY(), entity->GetScrZ() + kAboveTarget, -1.0f);
}

void Hint::FadeOut() {
    // Zeroing the time after an early call keeps Update from seeing the countdown run out later.
    if (remainingTime_ > 0.0f)
        remainingTime_ = 0.0f;
    for (const auto& ref : sparkles_) {
        CParticleSystemEntity* sparkle = LiveSparkle(ref);
        pgeParticleSystem* system = sparkle ? sparkle->GetParticleSystem() : nullptr;
        if (!system || system->info.nEmissionRate == kBurstRate)
            continue;
        pgeParticleSystemInfo& info = system->info;
        info.nEmissionRate = kBurstRate;
        info.fSystemLife = 0.7f;
        info.fParticleLifeMin = 0.8f;
        info.fParticleLifeMax = 1.8f;
        info.fSpreadAngle = kFullTurn;
        info.fSpeedMin = 10.0f;
        info.fSpeedMax = 30.0f;
        // Fired after the new values are in place, so the burst starts with them.
        system->Fire();
    }
}

void Hint::Update(float dt) {
    const float previous = remainingTime_;
    remainingTime_ = previous - dt;
    // True only in the update that crosses zero: 0.01 less a dt of 0.016 gives -0.006 and bursts,
    // while the next update starts below zero and does not.
    if (remainingTime_ <= 0.0f && previous > 0.0f)
        FadeOut();

    // Half a turn per second around the hint's own origin.
    const float turn = dt * kPi;
    for (const auto& ref : sparkles_) {
        if (ref.Expired())
            continue;
        CParticleSystemEntity* sparkle = ref.Get();
        // The rotation works on the stored offset, so the ring keeps its radius and goes on
        // turning during the burst.
        pgeVector position(sparkle->GetX(), sparkle->GetY());
        position.Rotate(turn);
        sparkle->SetXY(position.x, position.y);
    }
}

} // namespace PelorinEngine
