#pragma once
// Volumes and fade rates come from scripts, the ini file and profiles. NaN passes every
// clamp (and an infinity is no level either), so such a value is refused where it enters.

#include <string>

namespace PelorinEngine {

// True for a finite value. Otherwise logs the warning "<what> <value> is not a finite
// number; it stays <kept>" and returns false: the caller keeps `kept`.
bool AcceptFiniteSetting(float value, const std::string& what, float kept);

} // namespace PelorinEngine
