#include "script/ScriptIndex.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace PelorinEngine {

std::size_t CheckedScriptIndex(double number, std::size_t size, const char* what, const std::string& rangeText) {
    if (number >= 0.0 && number < static_cast<double>(size) && std::floor(number) == number)
        return static_cast<std::size_t>(number);
    std::ostringstream message;
    message.precision(17);
    message << what << ' ' << number << " outside " << (rangeText.empty() ? "a list of " + std::to_string(size) : rangeText);
    throw std::out_of_range(message.str());
}

} // namespace PelorinEngine
