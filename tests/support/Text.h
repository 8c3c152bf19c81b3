#pragma once
// Looking into text a test read back: logs, tool output, written files.

#include <cstddef>
#include <string>

namespace testsupport {

// How often `what` occurs in `text`, overlapping occurrences included.
inline std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace testsupport
