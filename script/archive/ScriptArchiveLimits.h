#pragma once
// What the loader accepts, so the builder never writes an archive the game cannot read.

#include <cstddef>
#include <cstdint>

namespace PelorinEngine {

// Longest entry name a script may ask for.
inline constexpr std::size_t kMaxScriptEntryName = 263;
// Largest enciphered entry; far above any script, so a header claiming more is damaged.
inline constexpr std::uint32_t kMaxScriptEntrySize = 16u << 20;

} // namespace PelorinEngine
