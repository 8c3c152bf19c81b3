#pragma once
// Keyboard and mouse state of one frame, built from the window's events.

#include "platform/PGE.h"

#include <array>
#include <cstdint>
#include <vector>

struct InputState {
    // Mouse buttons (codes 1, 2, 4) held now; keys are read from the keyboard state.
    std::array<bool, 256> keysHeld{};
    std::array<bool, 256> keysDown{};  // went down during this frame
    std::array<bool, 256> keysUp{};    // went up during this frame
    // The character each key's last key-down produced, for its key-up.
    std::array<int, 256> keyChars{};
    std::vector<pgeInputEvent> events;  // this frame's queue; keeps its capacity
    size_t nextEvent = 0;
    float mouseX = 0.0f, mouseY = 0.0f;
    int wheel = 0;
    int lastKey = 0;
    int lastChar = 0;
    bool mouseOver = false;
    bool captured = false;
    void* cursor = nullptr;
};
