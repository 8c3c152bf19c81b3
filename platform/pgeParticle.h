#pragma once
// pgeParticle.h - one live particle of a pgeParticleSystem's pool.

#include "platform/pgeColor.h"

struct pgeParticle {
    float x, y;          // location
    float vx, vy;        // velocity
    float gravity;
    float radialAccel;
    float tangentialAccel;
    float spin;
    float spinDelta;
    float size;
    float sizeDelta;
    pgeColorRGB color;
    pgeColorRGB colorDelta;
    float age;
    float terminalAge;
};
