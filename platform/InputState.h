#pragma once
// Keyboard and mouse state of one frame, built from the window's events.

#include "platform/PGE.h"

#include <array>
#include <vector>

struct InputState {
    std::array<bool, 256> keysHeld{};
    std::array<bool, 256> keysDown{};
    std::array<bool, 256> keysUp{};
    std::vector<pgeInputEvent> events;  // this frame's queue; keeps its capacity
    size_t nextEvent = 0;
    float mouseX = 0.0f, mouseY = 0.0f;
    int wheel = 0;
    int lastKey = 0;
    int lastChar = 0;
    bool mouseOver = false;
    void* cursor = nullptr;
};
