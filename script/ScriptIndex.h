#pragma once
// Indexes and codes that scripts pass. Script numbers are doubles: converted to int, a huge
// number would wrap around to some valid index, so they are checked before any conversion.

#include <cstddef>
#include <string>

namespace PelorinEngine {

// The number as an index below `size`; a negative, fractional, too large or NaN number
// throws std::out_of_range, which the script sees as an error: "<what> <number> outside
// <range>", the range given as `rangeText` or else as "a list of <size>".
std::size_t CheckedScriptIndex(double number, std::size_t size, const char* what = "index",
                               const std::string& rangeText = {});

} // namespace PelorinEngine
