/*
 * Draws one animation as a scene object and keeps the list of particle systems attached to it. The
 * list holds entity references rather than owning the systems, so the methods that read it first
 * drop entries whose system is gone or has another parent; after that each remaining reference can
 * be followed. Update advances the animation and places the particles, while Render lends the
 * animation a faded colour for one draw call. On destruction the object ends its particle systems
 * and leaves its owner's list.
 */
#include "game/GameObject.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Particles/ParticleSystemEntity.h"
#include "foundation/LogWriter.h"
#include "game/GameScreen.h"
#include "platform/PGEHost.h"
#include "platform/pgeParticleSystem.h"

#include <algorithm>
#include <stdexcept>

namespace PelorinEngine {

namespace {

// Called from the initialiser list, so a null pointer throws before the constructor body
// dereferences animation_.
std::shared_ptr<CAnimation> Required(std::shared_ptr<CAnimation> animation) {
    if (!animation)
        throw std::invalid_argument("a game object needs an animation");
    return animation;
}

} // namespace

CGameObject::CGameObject(const std::string& name, std::shared_ptr<CAnimation> animation, float x, float y, float z,
                         float angle, float scaleX, float scaleY)
    : animation_(Required(std::move(animation))) {
    SetName(name);
    // Opacity starts at just 1 or 0, because Render multiplies it by the animation's own alpha;
    // copying a partial alpha here would apply it twice.
    SetOpacity((animation_->GetColor(0) >> 24) != 0 ? 1.0f : 0.0f);
    if (animation_->GetSpeed() > 0.0f)
        animation_->Play();
    SetXY(x, y);
    SetZ(z);
    SetAngle(angle);
    SetScaleX(scaleX);
    SetScaleY(scaleY);
}

// The owner's list holds plain pointers, so every listing of this object has to go before its
// memory does.
CGameObject::~CGameObject() {
    ResetParticleSystem();
    if (CGameScreen* owner = GetOwner())
        owner->ForgetGameObject(this);
}

// Kept in the entity's owner field; a screen clears it in its destructor, so it never dangles.
CGameScreen* CGameObject::GetOwner() const { return dynamic_cast<CGameScreen*>(CAutoRegisterEntity::GetOwner()); }

void CGameObject::SetOwner(CGameScreen* owner) { CAutoRegisterEntity::SetOwner(owner); }

void CGameObject::SetAnimation(const CAnimation* animation) {
    if (!animation || animation == animation_.get())
        return;
    // The previous animation is released here, so a reference from GetAnimation must not be kept
    // across this call.
    animation_ = std::make_shared<CAnimation>(*animation);
}

CParticleSystemEntity* CGameObject::AddParticleSystem(const std::string& fileName, const std::string& spriteName,
                                                      bool randomize) {
    // The factory queues the entity exactly once; the manager owns it from here.
    CParticleSystemEntity* entity = CreateParticleSystemEntity(fileName, spriteName);
    entity->SetGeneration(true);
    entity->SetZ(0.001f);
    entity->AttachTo(this);
    particleSystems_.push_back({MakeEntityRef(entity), randomize});
    return entity;
}

bool CGameObject::HasParticleSystem() {
    DropLostParticleSystems();
    return !particleSystems_.empty();
}

// Indexes count only the systems still attached: if the first of three is lost, the former index 1
// is reached as 0.
CParticleSystemEntity* CGameObject::GetParticleSystem(int index) {
    DropLostParticleSystems();
    if (!IsValidIndex(index)) {
        CLogWriter::GetInstance().Warning("Attempt to access non-existent ParticleSystem");
        return nullptr;
    }
    return particleSystems_[static_cast<std::size_t>(index)].entity.Get();
}

void CGameObject::DeleteParticleSystem(int index) {
    DropLostParticleSystems();
    if (!IsValidIndex(index)) {
        CLogWriter::GetInstance().Warning("Attempt to delete non-existent ParticleSystem");
        return;
    }
    const auto entry = particleSystems_.begin() + index;
    // Must come before the erase, which destroys the entry holding the reference. Later systems
    // then move down by one index.
    StopAndDestroy(*entry->entity.Get());
    particleSystems_.erase(entry);
}

void CGameObject::ResetParticleSystem() {
    DropLostParticleSystems();
    for (const ParticleEntry& entry : particleSystems_)
        StopAndDestroy(*entry.entity.Get());
    particleSystems_.clear();
}

void CGameObject::StopAndDestroy(CParticleSystemEntity& entity) {
    if (pgeParticleSystem* system = entity.GetParticleSystem())
        system->Stop(true);
    entity.Destroy();
}

void CGameObject::DropLostParticleSystems() {
    particleSystems_.erase(std::remove_if(particleSystems_.begin(), particleSystems_.end(),
                                          [this](const ParticleEntry& entry) {
                                              // The expiry test must stay first, as the parent can
                                              // only be asked of an entity that still exists.
                                              return entry.entity.Expired() || entry.entity.Get()->GetParent() != this;
                                          }),
                           particleSystems_.end());
}

bool CGameObject::IsValidIndex(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < particleSystems_.size();
}

void CGameObject::Update(float dt) {
    // A hidden object's animation stands still, but its particle systems are still placed below.
    if (IsVisible())
        animation_->Update(dt);
    DropLostParticleSystems();
    PGE* pge = pgeInstance();
    // The hot spot is the local origin: a width of 100 with hotX 30 gives x offsets from -30 to
    // 70, which covers the image.
    const float w = animation_->GetWidth(), h = animation_->GetHeight();
    const float hotX = animation_->GetHotX(), hotY = animation_->GetHotY();
    for (const ParticleEntry& entry : particleSystems_) {
        CParticleSystemEntity* entity = entry.entity.Get();
        // Back to the origin on every update, so a system without randomize stays there even if
        // something else moved it.
        entity->SetXY(0.0f, 0.0f);
        if (entry.randomize && pge) {
            // Two statements: x must be drawn before y.
            const float x = pge->Random_Float(-hotX, w - hotX);
            const float y = pge->Random_Float(-hotY, h - hotY);
            entity->SetXY(x, y);
        }
    }
}

void CGameObject::Render() {
    // Written as !(a > 0.0f) below, the test also turns away a NaN opacity.
    const float a = GetScrOpacity();
    const float scaleY = GetScrScaleY();
    // A vertical scale of 0 would be drawn at the horizontal scale; the object has no height.
    if (!(a > 0.0f) || scaleY == 0.0f)
        return;
    const CClipScope clip = ApplyClipping();
    const std::uint32_t c = animation_->GetColor(0);
    // Scales only the top byte: alpha 255 at opacity 0.5 becomes 127, and the lower 24 bits stay
    // as they are.
    const auto alpha = static_cast<std::uint32_t>(static_cast<float>(c >> 24) * a);
    animation_->SetColor((c & 0x00FFFFFFu) | (alpha << 24), -1);
    animation_->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), scaleY);
    // Without restoring the colour the next frame would fade the faded value again: 255, 127, 63
    // and so on.
    animation_->SetColor(c, -1);
}

} // namespace PelorinEngine
