/*
 * Appends each line to a queue and trims it from the front.
 */
#include "script/ConsoleLines.h"

#include <utility>

namespace PelorinEngine {

void ConsoleLines::Add(std::string line) {
    lines_.push_back(std::move(line));
    if (lines_.size() > kMaxLines)
        lines_.pop_front();
}

} // namespace PelorinEngine
