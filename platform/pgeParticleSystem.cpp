/*
 * Simulates and draws a fixed pool of particles whose live entries fill the first particlesAlive_
 * slots. Update advances the system's age, moves or retires the live particles, then lets Emit
 * append new ones along the path from the previous emitter position to the current one. The value
 * of age_ alone decides whether Emit runs, so particles already alive keep moving after a plain
 * stop. Drawing reads the pool without changing it and borrows the sprite's colour for each
 * particle.
 */
#include "platform/pgeParticleSystem.h"

#include "platform/pgeSprite.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;

// The classic bit-trick estimate with one Newton step, kept for identical trajectories.
float InvSqrt(float x) {
    // Copying the bytes reads the float's bit pattern without breaking the aliasing rules.
    int32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = 0x5F3759DF - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.4999f * x * y * y);
}

// A life of 0 would divide by zero; such a particle dies before its deltas are used.
float PerSecond(float change, float life) { return life > 0.0f ? change / life : 0.0f; }

} // namespace

pgeParticleSystem::pgeParticleSystem(const char* filename, pgeSprite* sprite) {
    info = pgeParticleSystemInfo{};
    uint32_t size = 0;
    void* data = filename ? pge_->Resource_Load(filename, &size) : nullptr;
    if (data) {
        if (size >= sizeof info)
            std::memcpy(&info, data, sizeof info);
        pge_->Resource_Free(data);
    }
    // The copy above also fills this slot from the file, so it is cleared afterwards.
    info.spriteSlot = 0;
    sprite_ = sprite;
}


// An age of -1 fails Update's age_ >= 0 test, so an endless system never expires by itself. Live
// particles and the emission residue carry over from an earlier run.
void pgeParticleSystem::Fire() { age_ = info.fSystemLife == -1.0f ? -1.0f : 0.0f; }

void pgeParticleSystem::Stop(bool killParticles) {
    age_ = -2.0f;
    // Resetting the count is enough to empty the pool, because Emit writes every field of a slot
    // before counting it as live.
    if (killParticles)
        particlesAlive_ = 0;
}

void pgeParticleSystem::MoveTo(float x, float y) {
    // A stopped system must not smear its first burst along the jump.
    if (age_ == -2.0f) {
        prevX_ = x;
        prevY_ = y;
    } else {
        // Emit spreads new particles from here to the new position. A second move before Update
        // restarts the path at the first move's target, so only the last leg is covered.
        prevX_ = x_;
        prevY_ = y_;
    }
    x_ = x;
    y_ = y;
}

void pgeParticleSystem::GetPosition(float* x, float* y) const {
    if (x)
        *x = x_;
    if (y)
        *y = y_;
}

void pgeParticleSystem::Transpose(float x, float y) {
    tx_ = x;
    ty_ = y;
}

void pgeParticleSystem::GetTransposition(float* x, float* y) const {
    if (x)
        *x = tx_;
    if (y)
        *y = ty_;
}

void pgeParticleSystem::Update(float deltaTime) {
    if (age_ >= 0.0f) {
        age_ += deltaTime;
        // Expiry comes before emission, so the step that reaches the limit emits nothing: with a
        // life of 0.5 and steps of 0.2, the first two steps emit and the third stops.
        if (age_ >= info.fSystemLife)
            age_ = -2.0f;
    }

    for (int i = 0; i < particlesAlive_;) {
        pgeParticle& p = particles_[i];
        p.age += deltaTime;
        if (p.age >= p.terminalAge) {
            // Keep the live ones contiguous; the moved-in particle is processed in this slot.
            --particlesAlive_;
            p = particles_[particlesAlive_];
            continue;
        }

        float dx = p.x - x_;
        float dy = p.y - y_;
        // At zero distance the estimate stays finite and is multiplied by zero offsets, so a
        // particle exactly on the emitter gets no radial or tangential push instead of a NaN.
        const float inv = InvSqrt(dx * dx + dy * dy);
        dx *= inv;
        dy *= inv;
        // (dx, dy) points away from the emitter and (-dy, dx) is perpendicular to it. Velocity
        // changes first, so the move below already uses the new value.
        p.vx += (p.radialAccel * dx + p.tangentialAccel * -dy) * deltaTime;
        p.vy += (p.radialAccel * dy + p.tangentialAccel * dx) * deltaTime;
        p.vy += p.gravity * deltaTime;

        p.x += p.vx * deltaTime;
        p.y += p.vy * deltaTime;
        p.spin += p.spinDelta * deltaTime;
        p.size += p.sizeDelta * deltaTime;
        p.color += p.colorDelta * deltaTime;
        ++i;
    }

    // Emitting after the loop leaves new particles at age 0 until the next Update.
    if (age_ != -2.0f)
        Emit(deltaTime);

    prevX_ = x_;
    prevY_ = y_;
}

void pgeParticleSystem::Emit(float deltaTime) {
    const float needed = static_cast<float>(info.nEmissionRate) * deltaTime + emissionResidue_;
    // Truncated as a float so a huge rate or step cannot overflow an integer.
    const float whole = std::trunc(needed);
    // The fraction carries over: a rate of 10 with steps of 0.25 needs 2.5, emits 2 and keeps 0.5,
    // so the next step emits 3.
    emissionResidue_ = needed - whole;
    const int room = PGE_MAX_PARTICLES - particlesAlive_;
    // Whole particles that do not fit in the pool are dropped, not carried over; a negative need
    // emits none.
    const int count = whole >= static_cast<float>(room) ? room : whole > 0.0f ? static_cast<int>(whole) : 0;

    for (int n = 0; n < count; ++n) {
        pgeParticle& p = particles_[particlesAlive_];
        // Draw order matters: identical seeds must give identical systems.
        p.age = 0.0f;
        p.terminalAge = pge_->Random_Float(info.fParticleLifeMin, info.fParticleLifeMax);

        // One t for both axes keeps the spawn point on the straight path, before the jitter of up
        // to 2 units.
        const float t = pge_->Random_Float(0.0f, 1.0f);
        p.x = prevX_ + (x_ - prevX_) * t;
        p.y = prevY_ + (y_ - prevY_) * t;
        p.x += pge_->Random_Float(-2.0f, 2.0f);
        p.y += pge_->Random_Float(-2.0f, 2.0f);

        // The spread is centred on the direction. Direction 0 with no spread gives -pi/2, hence a
        // negative vy, which is up.
        float angle = info.fDirection - kHalfPi + pge_->Random_Float(0.0f, info.fSpreadAngle) -
                      info.fSpreadAngle / 2.0f;
        // The added quarter turn cancels the one subtracted above, so direction 0 points back
        // along the path just travelled.
        if (info.bFollowMotion)
            angle += std::atan2(prevY_ - y_, prevX_ - x_) + kHalfPi;
        const float speed = pge_->Random_Float(info.fSpeedMin, info.fSpeedMax);
        p.vx = std::cos(angle) * speed;
        p.vy = std::sin(angle) * speed;

        p.gravity = pge_->Random_Float(info.fGravityMin, info.fGravityMax);
        p.radialAccel = pge_->Random_Float(info.fRadialAccelMin, info.fRadialAccelMax);
        p.tangentialAccel = pge_->Random_Float(info.fTangentialAccelMin, info.fTangentialAccelMax);

        // With start 1, end 3 and variation 0.5 the size is drawn from 1 to 2; a draw of 1.5 with
        // a life of 2 grows by 0.75 per second and reaches 3 as the particle dies.
        p.size = pge_->Random_Float(info.fSizeStart,
                                    info.fSizeStart + (info.fSizeEnd - info.fSizeStart) * info.fSizeVariation);
        p.sizeDelta = PerSecond(info.fSizeEnd - p.size, p.terminalAge);
        p.spin = pge_->Random_Float(info.fSpinStart,
                                    info.fSpinStart + (info.fSpinEnd - info.fSpinStart) * info.fSpinVariation);
        p.spinDelta = PerSecond(info.fSpinEnd - p.spin, p.terminalAge);

        const pgeColorRGB& s = info.colStart;
        const pgeColorRGB& e = info.colEnd;
        p.color.r = pge_->Random_Float(s.r, s.r + (e.r - s.r) * info.fColorVariation);
        p.color.g = pge_->Random_Float(s.g, s.g + (e.g - s.g) * info.fColorVariation);
        p.color.b = pge_->Random_Float(s.b, s.b + (e.b - s.b) * info.fColorVariation);
        p.color.a = pge_->Random_Float(s.a, s.a + (e.a - s.a) * info.fAlphaVariation);
        p.colorDelta.r = PerSecond(e.r - p.color.r, p.terminalAge);
        p.colorDelta.g = PerSecond(e.g - p.color.g, p.terminalAge);
        p.colorDelta.b = PerSecond(e.b - p.color.b, p.terminalAge);
        p.colorDelta.a = PerSecond(e.a - p.color.a, p.terminalAge);

        ++particlesAlive_;
    }
}

void pgeParticleSystem::Render() { Draw(1.0f); }

void pgeParticleSystem::RenderTransformed(float opacity) { Draw(opacity); }

void pgeParticleSystem::Draw(float opacity) {
    if (!sprite_)
        return;
    const uint32_t saved = sprite_->GetColor(0);
    const bool keepSpriteColor = info.colStart.r < 0.0f;
    for (int i = 0; i < particlesAlive_; ++i) {
        const pgeParticle& p = particles_[i];
        // Packing limits components that drifted past 0..1.
        pgeColorRGB c = p.color;
        c.a = c.a * opacity;
        const uint32_t packed = c.GetHWColor();
        sprite_->SetColor(keepSpriteColor ? (saved & 0x00FFFFFFu) | (packed & 0xFF000000u) : packed);
        // Spin acts as a rate, multiplied by age to give the angle. The offset is added after
        // scaling, so it is not scaled itself.
        sprite_->RenderEx(tx_ + scale_ * p.x, ty_ + scale_ * p.y, p.spin * p.age, p.size * scale_);
    }
    // The sprite is borrowed, so its colour is put back for its other users.
    sprite_->SetColor(saved);
}
