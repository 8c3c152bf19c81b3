#pragma once
// Player names as the profiles take them, and the file names made from them. A name is the
// player's own text; it never becomes a path: its file name is an escaped form that holds no
// separator, no dot, no control character and no upper-case letter, so it stays inside the
// save folder, and names that differ in case or only by escaping keep files of their own
// also where files are found whatever their case.

#include <string>

namespace PelorinEngine {

// Longest name in bytes.
constexpr std::size_t kMaxPlayerNameBytes = 64;

// Empty when the name may be a player's, otherwise why not: empty, longer than
// kMaxPlayerNameBytes, not UTF-8, or holding a control character (C0, DEL or C1).
std::string CheckPlayerName(const std::string& name);

// Lower-case ASCII letters, digits, blank, '_' and '-' stay; every other byte is written
// "%XX" with upper-case hexadecimal digits.
std::string EscapedFileStem(const std::string& name);
// The name whose EscapedFileStem the stem is; empty when it is none.
std::string NameOfFileStem(const std::string& stem);

} // namespace PelorinEngine
