/*
 * Turns the doubles that scripts pass into C++ integers. Each function tests the value while it is
 * still a double and casts only afterwards, since casting a double the target type cannot hold is
 * undefined. The two strict checks throw, while ScriptWholeInt clamps.
 */
#include "script/ScriptIndex.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace PelorinEngine {
namespace {

[[noreturn]] void ThrowNotWhole(const char* what, double number, const char* tail) {
    std::ostringstream message;
    message.precision(17);
    // With the default six digits, 2.9999999999999996 would read "3 is not a whole number".
    message << what << ' ' << number << " is not a whole number" << tail;
    throw std::out_of_range(message.str());
}

} // namespace

std::size_t CheckedScriptIndex(double number, std::size_t size, const char* what, const std::string& rangeText) {
    // NaN fails the first comparison, and size 0 rejects every number. With size 3, 2 passes, 3
    // fails the bound and 1.5 fails the floor test.
    if (number >= 0.0 && number < static_cast<double>(size) && std::floor(number) == number)
        return static_cast<std::size_t>(number);
    std::ostringstream message;
    message.precision(17);
    message << what << ' ' << number << " outside " << (rangeText.empty() ? "a list of " + std::to_string(size) : rangeText);
    throw std::out_of_range(message.str());
}

std::int64_t CheckedScriptInteger(double number, const char* what) {
    // 2^63 itself is already beyond the range; every double below it converts exactly.
    constexpr double kBeyond = 9223372036854775808.0;
    if (std::floor(number) == number && number >= -kBeyond && number < kBeyond)
        return static_cast<std::int64_t>(number);
    ThrowNotWhole(what, number, " in the 64-bit range");
}

int ScriptWholeInt(double number, const char* what) {
    if (std::floor(number) != number)  // fractions and NaN
        ThrowNotWhole(what, number, "");
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    // Infinities pass the floor test and end here or below: 3e9 becomes 2147483647.
    if (number <= kMin)
        return kMin;
    if (number >= kMax)
        return kMax;
    return static_cast<int>(number);
}

} // namespace PelorinEngine
