#pragma once
// Entities that name a "Sprite" resource (particle systems, buttons) find it here. The resource
// scripts belong to the application, which installs the lookup at start-up; without one, every
// name is unknown.

#include <functional>
#include <string>

class pgeSprite;

namespace PelorinEngine {

using SpriteLookup = std::function<pgeSprite*(const std::string&)>;

void SetSpriteLookup(SpriteLookup lookup);

// The sprite of the "Sprite" resource of that name, or null when none is declared.
pgeSprite* FindSprite(const std::string& name);

} // namespace PelorinEngine
