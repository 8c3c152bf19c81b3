#pragma once
// pgeParticleSystem.h - a pooled 2D particle emitter driven by a ".psi" parameter record.

#include "platform/PGE.h"
#include "platform/PgeReference.h"
#include "platform/pgeParticle.h"
#include "platform/pgeParticleSystemInfo.h"

class pgeSprite;

constexpr int PGE_MAX_PARTICLES = 500;

class pgeParticleSystem {
public:
    // A missing file, or one shorter than a whole record, leaves a zeroed record that
    // never emits. The sprite is borrowed and may be null (then nothing is drawn).
    pgeParticleSystem(const char* filename, pgeSprite* sprite);
    pgeParticleSystem(const pgeParticleSystem&) = delete;
    pgeParticleSystem& operator=(const pgeParticleSystem&) = delete;

    void Fire();
    void Stop(bool killParticles = false);
    void MoveTo(float x, float y);
    void Update(float deltaTime);
    void Render();
    void RenderTransformed(float opacity);

    int GetParticlesAlive() const { return particlesAlive_; }
    // -2 stopped, -1 endless and running, else seconds since Fire.
    float GetAge() const { return age_; }
    void GetPosition(float* x, float* y) const;
    pgeSprite* GetSprite() const { return sprite_; }

    // Draw offset and scale applied to particle positions (and scale to sizes) when drawn.
    void Transpose(float x, float y);
    void GetTransposition(float* x, float* y) const;
    void SetScale(float scale) { scale_ = scale; }
    float GetScale() const { return scale_; }

    pgeParticleSystemInfo info;

private:
    void Emit(float deltaTime);
    void Draw(float opacity);

    pgeSprite* sprite_ = nullptr;
    float age_ = -2.0f;
    float emissionResidue_ = 0.0f;
    float prevX_ = 0.0f, prevY_ = 0.0f;
    float x_ = 0.0f, y_ = 0.0f;
    float tx_ = 0.0f, ty_ = 0.0f;
    float scale_ = 1.0f;
    int particlesAlive_ = 0;
    pgeParticle particles_[PGE_MAX_PARTICLES];
    PgeReference pge_;
};
