#pragma once
#include "platform/FontLoader.h"

namespace acGraphics {

// The BMFont binary form, version 3: "BMF", the version byte, then typed blocks.
class CFontLoaderBinaryFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    int Load() override;

private:
    void ReadInfo(const std::vector<uint8_t>& block);
    bool ReadCommon(const std::vector<uint8_t>& block);
    void ReadPages(const std::vector<uint8_t>& block);
    void ReadChars(const std::vector<uint8_t>& block);
    void ReadKerningPairs(const std::vector<uint8_t>& block);
    int Fail(const std::string& message);
};

} // namespace acGraphics
