#pragma once
// The console's output lines: the newest ones, oldest first. Also holds the lines printed
// before any console existed, so the console can show them once it is created.

#include <cstddef>
#include <deque>
#include <string>

namespace PelorinEngine {

class ConsoleLines {
public:
    static constexpr std::size_t kMaxLines = 25;

    // Appends the line; the oldest line goes when that makes more than kMaxLines.
    void Add(std::string line);
    const std::deque<std::string>& Get() const { return lines_; }

private:
    std::deque<std::string> lines_;
};

} // namespace PelorinEngine
