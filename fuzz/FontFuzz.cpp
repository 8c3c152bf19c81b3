// Font files in the four forms, told apart by their first bytes as the font does: BMFont
// binary ("BMF"), XML ("<?x", read from a file), "[PGEFONT]" ("[PG") and BMFont text.
#include "support/FuzzSupport.h"
#include "platform/FontLoaderBinaryFormat.h"
#include "platform/FontLoaderPgeFormat.h"
#include "platform/FontLoaderTextFormat.h"
#include "platform/FontLoaderXmlFormat.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view start = bytes.substr(0, 3);
    acGraphics::SLoadedFont font;
    if (start == "BMF") {
        acGraphics::CFontLoaderBinaryFormat(bytes, font, "Data/Fonts/fuzz.fnt").Load();
    } else if (start == "<?x") {
        const std::filesystem::path path = fuzzsupport::ScratchFolder() / "fuzz.xml";
        fuzzsupport::WriteFile(path, data, size);
        acGraphics::CFontLoaderXmlFormat(font, path.string()).Load();
    } else if (start == "[PG") {
        acGraphics::CFontLoaderPgeFormat(std::string(bytes), font, "Data\\Fonts\\fuzz.fnt").Load();
    } else {
        acGraphics::CFontLoaderTextFormat(bytes, font, "Data/Fonts/fuzz.fnt").Load();
    }
    return 0;
}
