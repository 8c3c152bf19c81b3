#pragma once
// Conversion between UTF-8, the engine's strings, and UTF-16, the wide text of fonts and the
// window title.

#include <string>

namespace PelorinEngine {

// UTF-8 ↔ UTF-16. Never throws: malformed input becomes U+FFFD.
std::u16string Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::u16string& text);

} // namespace PelorinEngine
