#pragma once
// The parameters a resource script can give a resource, with the defaults a declaration
// starts from. One record serves every kind: each kind reads the fields it takes.

#include <cstdint>
#include <string>

struct ResourceParams {
    int resgroup = 0;
    std::string filename;
    bool mipmap = false;

    // Music.
    int amplify = 50;
    // Render targets.
    int width = 256, height = 256;
    bool zbuffer = false;

    // Sprites, animations and distortion meshes.
    std::string texture;
    float rectX = 0.0f, rectY = 0.0f, rectW = 0.0f, rectH = 0.0f;
    float hotX = 0.0f, hotY = 0.0f;
    bool flipX = false, flipY = false;
    int blend = 2;  // alpha blending, colour multiplied, no depth writes
    uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;

    // Animations.
    int frames = 1;
    float fps = 12.0f;
    int mode = 4;  // forward, looping

    // Fonts.
    float scale = 1.0f, proportion = 1.0f, rotation = 0.0f, tracking = 0.0f, spacing = 1.0f;

    // Particle systems: the Sprite resource their particles are drawn with.
    std::string sprite;

    // Distortion meshes.
    int columns = 2, rows = 2;
};
