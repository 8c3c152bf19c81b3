#pragma once
// Entities that name a "Font" resource of the resource scripts (list boxes take their row
// height from one) find it here. The application installs the lookup at start-up; without
// one, every name is unknown.

#include <functional>
#include <string>

class pgeFont;

namespace PelorinEngine {

using FontLookup = std::function<pgeFont*(const std::string&)>;

void SetFontLookup(FontLookup lookup);

// The font of the "Font" resource of that name, or null when none is declared or it yields
// no font.
pgeFont* FindFont(const std::string& name);

} // namespace PelorinEngine
