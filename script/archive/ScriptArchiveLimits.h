#pragma once
// What the loader accepts, so the builder never writes an archive the game cannot read.

#include <cstddef>
#include <cstdint>

namespace PelorinEngine {

// Longest entry name a script may ask for.
inline constexpr std::size_t kMaxScriptEntryName = 263;
// Largest enciphered entry; far above any script, so a header claiming more is damaged.
inline constexpr std::uint32_t kMaxScriptEntrySize = 16u << 20;
// Most key-derivation rounds a setting may ask for: the key is derived at every start, and
// a million rounds already take over half a second on an ordinary machine.
inline constexpr unsigned long kMaxScriptIterations = 1'000'000;

} // namespace PelorinEngine
