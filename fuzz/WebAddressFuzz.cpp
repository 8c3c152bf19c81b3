// The file "OpenUrlFromFile" reads: its first line, handed to the desktop only when it is
// one plain web address.
#include "support/FuzzSupport.h"
#include "application/WebAddressFile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzsupport::MemoryFile file(data, size);
    std::string address;
    const PelorinEngine::WebAddressRead read = PelorinEngine::ReadWebAddressFile(file.Path(), address);
    if (read == PelorinEngine::WebAddressRead::Unopened)
        std::abort();

    // What it must agree with: the first line of the bytes, without its line ending.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    const bool expected = line.size() <= PelorinEngine::kMaxWebAddressLength && PelorinEngine::IsWebAddress(line);
    if (expected != (read == PelorinEngine::WebAddressRead::Address) || address != (expected ? line : std::string()))
        std::abort();
    return 0;
}
