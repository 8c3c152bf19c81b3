/*
 * Defines the emitter's parameter record and pins its layout at compile time. The particle system
 * fills it with a single memcpy from file bytes, so field order, sizes and padding are part of the
 * file format. Emit draws each new particle's starting values from the ranges held here, while
 * Fire and Update use the system life.
 */
#pragma once
// pgeParticleSystemInfo.h - the emitter parameters, byte for byte the 128-byte ".psi" record.

#include "platform/pgeColor.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct pgeParticleSystemInfo {
    // Held a 32-bit sprite pointer in the file's layout; its stored value means nothing.
    // The system keeps its own sprite pointer beside the record.
    uint32_t spriteSlot;
    int32_t nEmissionRate;      // particles per second
    // Only exactly -1 is endless; 0 or another negative value ends the system at its first Update,
    // before it emits.
    float fSystemLife;          // seconds after Fire; -1 = endless
    // A life is drawn between these two for each particle, and the size, spin and colour rates are
    // divided by it.
    float fParticleLifeMin;
    float fParticleLifeMax;
    float fDirection;           // radians, 0 = straight up
    // Full width in radians, half of it on each side of fDirection.
    float fSpreadAngle;
    uint8_t bFollowMotion;      // direction relative to the emitter's motion
    // Fills the gap after the single byte so that fSpeedMin starts at offset 32.
    uint8_t padding[3];
    float fSpeedMin;
    float fSpeedMax;
    // Added to vertical velocity, so positive values pull down the screen.
    float fGravityMin;
    float fGravityMax;
    // Positive values push particles away from the emitter, negative ones pull them towards it.
    float fRadialAccelMin;
    float fRadialAccelMax;
    float fTangentialAccelMin;
    float fTangentialAccelMax;
    float fSizeStart;
    float fSizeEnd;
    // Fraction of the way from start to end that the initial value may reach: 0 starts every
    // particle at fSizeStart, 1 allows anything up to fSizeEnd. The spin, colour and alpha
    // variations work the same way.
    float fSizeVariation;
    float fSpinStart;
    float fSpinEnd;
    float fSpinVariation;
    pgeColorRGB colStart;       // r < 0: keep the sprite's colour, vary alpha only
    pgeColorRGB colEnd;
    float fColorVariation;
    float fAlphaVariation;
};

static_assert(std::is_standard_layout<pgeParticleSystemInfo>::value, "the record is copied from file bytes");
// memcpy into an object is only defined for trivially copyable types.
static_assert(std::is_trivially_copyable<pgeParticleSystemInfo>::value, "the record is copied from file bytes");
// Also catches padding added at the end, which the offset checks below would miss.
static_assert(sizeof(pgeParticleSystemInfo) == 128, "the .psi record is 128 bytes");
static_assert(offsetof(pgeParticleSystemInfo, spriteSlot) == 0, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, nEmissionRate) == 4, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSystemLife) == 8, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fParticleLifeMin) == 12, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fParticleLifeMax) == 16, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fDirection) == 20, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSpreadAngle) == 24, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, bFollowMotion) == 28, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSpeedMin) == 32, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSpeedMax) == 36, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fGravityMin) == 40, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fGravityMax) == 44, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fRadialAccelMin) == 48, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fRadialAccelMax) == 52, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fTangentialAccelMin) == 56, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fTangentialAccelMax) == 60, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSizeStart) == 64, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSizeEnd) == 68, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSizeVariation) == 72, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSpinStart) == 76, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSpinEnd) == 80, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fSpinVariation) == 84, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, colStart) == 88, ".psi layout");
// The 16 bytes since colStart hold one colour, so a change to the size of pgeColorRGB fails here.
static_assert(offsetof(pgeParticleSystemInfo, colEnd) == 104, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fColorVariation) == 120, ".psi layout");
static_assert(offsetof(pgeParticleSystemInfo, fAlphaVariation) == 124, ".psi layout");
