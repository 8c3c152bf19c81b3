#pragma once
// Indexes and codes that scripts pass. Script numbers are doubles: converted to int, a huge
// number would wrap around to some valid index, so they are checked before any conversion.

#include <cstddef>
#include <cstdint>
#include <string>

namespace PelorinEngine {

// The number as an index below `size`; a negative, fractional, too large or NaN number
// throws std::out_of_range, which the script sees as an error: "<what> <number> outside
// <range>", the range given as `rangeText` or else as "a list of <size>".
std::size_t CheckedScriptIndex(double number, std::size_t size, const char* what = "index",
                               const std::string& rangeText = {});

// A whole number, as scripts pass counts and values to log. A fractional, NaN or infinite
// number, or one beyond the 64-bit range, throws std::out_of_range: "<what> <number> is
// not a whole number in the 64-bit range".
std::int64_t CheckedScriptInteger(double number, const char* what);

// A whole number for an int index or code that the callee checks itself: whole numbers
// beyond the int range (infinities too) become its nearest end, so they stay outside any
// valid range instead of wrapping into it. A fractional number or NaN throws
// std::out_of_range: "<what> <number> is not a whole number".
int ScriptWholeInt(double number, const char* what);

} // namespace PelorinEngine
