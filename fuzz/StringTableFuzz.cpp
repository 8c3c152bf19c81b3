// String files: the parser over any bytes, through the table the game reads its texts from,
// then lookups of names it may have read.
#include "foundation/StringTable.h"
#include "platform/pgeStringTable.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PelorinEngine::CStringTable strings;
    strings.SetLoader([data, size](const std::string& path) {
        return std::make_shared<pgeStringTable>(data, size, path.c_str());
    });
    strings.Load("Data\\Strings.txt");

    // Names as a string file has them, wherever this input holds them.
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0, lookups = 0; at < text.size() && lookups < 256; ++lookups) {
        const size_t end = text.find_first_of(" \t\r\n=", at);
        const std::string name = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        strings.GetString(name);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    strings.SetString("NEW", "text");
    strings.HasString("NEW");
    return 0;
}
