#pragma once
// The engine's own resource script: the particle sprites of the hint and zone effects, and
// the cursor animations (resource group 1, loaded at start-up).

#include <string_view>

namespace PelorinEngine {

std::string_view BuiltInResourceScript();

} // namespace PelorinEngine
