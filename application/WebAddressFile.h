#pragma once
// The web address a game keeps in a text file beside its data, opened by "OpenUrlFromFile":
// the file's first line.

#include <cstddef>
#include <string>

namespace PelorinEngine {

// No address the desktop is handed is longer; a longer first line is not read whole.
inline constexpr std::size_t kMaxWebAddressLength = 8192;

enum class WebAddressRead {
    Unopened,    // no such file, or it cannot be opened
    NoAddress,   // its first line is no web address (or is longer than any)
    Address,
};

// The first line of the file (found as content paths are, its "\n" or "\r\n" dropped) into
// `address` when it is a web address; `address` is empty otherwise.
WebAddressRead ReadWebAddressFile(const std::string& path, std::string& address);

// Whether the text is a single web address the desktop may open: "http://" or "https://"
// followed by printable ASCII without blanks.
bool IsWebAddress(const std::string& text);

} // namespace PelorinEngine
