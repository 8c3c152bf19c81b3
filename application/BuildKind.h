#pragma once
// The kind of this build; the user-data folder and the scripts' build queries agree on it.

namespace PelorinEngine {

inline constexpr bool kSurveyBuild = false;
inline constexpr bool kCustomerBuild = true;
inline constexpr bool kDebugBuild = false;

} // namespace PelorinEngine
