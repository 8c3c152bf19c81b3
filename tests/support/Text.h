#pragma once
// Looking into text a test read back: logs, tool output, written files.

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

namespace testsupport {

// How often `what` occurs in `text`, overlapping occurrences included.
inline std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The texts of the log entries in `text` (timestamps dropped), which starts at an entry.
inline std::vector<std::string> LogEntries(const std::string& text) {
    static const std::regex stamp("\n[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3}\t");
    std::vector<std::string> entries(std::sregex_token_iterator(text.begin(), text.end(), stamp, -1),
                                     std::sregex_token_iterator());
    if (!entries.empty())
        entries.erase(entries.begin());  // what came before the first stamp
    return entries;
}

} // namespace testsupport
