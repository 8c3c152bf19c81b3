#include "EntityManager/Entity/Particles/ParticleSystemEntity.h"

#include "EntityManager/EntityManager.h"
#include "EntityManager/Entity/SpriteLookup.h"
#include "foundation/LogWriter.h"
#include "platform/pgeParticleSystem.h"

#include <utility>

namespace PelorinEngine {
CParticleSystemEntity::CParticleSystemEntity() = default;

CParticleSystemEntity::~CParticleSystemEntity() = default;

void CParticleSystemEntity::LoadParticleSystem(const std::string& fileName, pgeSprite* sprite) {
    system_.reset();
    system_ = std::make_unique<pgeParticleSystem>(fileName.c_str(), sprite);
}

void CParticleSystemEntity::SetGeneration(bool generate) {
    started_ = true;
    if (!system_)
        return;
    if (generate)
        system_->Fire();
    else
        system_->Stop(false);
}

void CParticleSystemEntity::Update(float dt) {
    if (!system_)
        return;
    if (!started_) {
        started_ = true;
        system_->Stop(false);
        system_->Fire();
        return;
    }
    if (!IsVisible())
        return;
    if (!affectedByAngle_) {
        system_->Update(dt);
        return;
    }
    // The turn holds for this update only; the file's direction is put back exactly.
    const float direction = system_->info.fDirection;
    system_->info.fDirection = direction + GetScrAngle();
    system_->Update(dt);
    system_->info.fDirection = direction;
}

void CParticleSystemEntity::Render() {
    if (!system_)
        return;
    // Placed when drawn: the next update spreads its particles between the last two positions.
    system_->MoveTo(GetScrX(), GetScrY());
    if (system_->GetParticlesAlive() == 0)
        return;
    if (!affectedByOpacity_)
        system_->Render();
    else if (IsVisible())
        system_->RenderTransformed(GetScrOpacity());
}

CParticleSystemEntity* CreateParticleSystemEntity(const std::string& fileName, const std::string& spriteName) {
    EntityManager& manager = EntityManager::Require();
    CParticleSystemEntity* entity = manager.Create<CParticleSystemEntity>();
    pgeSprite* sprite = FindSprite(spriteName);
    // A missing file is reported by the loader; a missing sprite would pass silently.
    if (!sprite)
        CLogWriter::GetInstance().Warning("Particle system \"" + fileName + "\": no sprite resource \"" +
                                          spriteName + "\"; its particles are not drawn.");
    entity->LoadParticleSystem(fileName, sprite);
    return entity;
}

} // namespace PelorinEngine
