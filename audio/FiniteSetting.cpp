#include "audio/FiniteSetting.h"

#include "foundation/LogWriter.h"

#include <charconv>
#include <cmath>

namespace PelorinEngine {
namespace {

std::string NumberText(float value) {
    // 0/0 in a script carries the sign bit; "-nan" would say nothing more.
    if (std::isnan(value))
        return "nan";
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

bool AcceptFiniteSetting(float value, const std::string& what, float kept) {
    if (std::isfinite(value))
        return true;
    CLogWriter::GetInstance().Warning(what + " " + NumberText(value) + " is not a finite number; it stays " +
                                      NumberText(kept));
    return false;
}

} // namespace PelorinEngine
