#pragma once
// The key lists of a key-frame effector: one channel per driven value of the target.

#include <cstdint>
#include <vector>

namespace PelorinEngine {

class CEntity;

struct EffectorKey {
    float time = 0.0f; // seconds
    float value = 0.0f;
};

// Writes one channel's value into the target; keysMode selects screen or local position.
using EffectorSetter = void (*)(CEntity& target, float value, std::uint32_t keysMode);

struct EffectorChannel {
    EffectorSetter setter = nullptr;
    std::vector<EffectorKey> keys;
    // The key whose segment is playing: -1 before the first key, keys.size() past the last.
    std::int32_t currentKey = -1;
    // Linear interpolation; false holds each key's value until the next key.
    bool smoothMode = true;
};

} // namespace PelorinEngine
