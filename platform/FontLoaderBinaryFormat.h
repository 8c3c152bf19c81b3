#pragma once
// Reads a BMFont binary file from its bytes into a font description.
#include "platform/FontLoader.h"

namespace acGraphics {

// The BMFont binary form, version 3: "BMF", the version byte, then typed blocks.
class CFontLoaderBinaryFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    bool Load() override;

private:
    void ReadInfo(std::string_view block);
    bool ReadCommon(std::string_view block);
    void ReadPages(std::string_view block);
    void ReadChars(std::string_view block);
    void ReadKerningPairs(std::string_view block);
    bool Fail(const std::string& message);
};

} // namespace acGraphics
