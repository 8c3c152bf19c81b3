#pragma once
// Reads a BMFont text file from its bytes into a font description.
#include "platform/FontLoader.h"

namespace acGraphics {

// The BMFont text form: lines of a tag and key=value pairs.
class CFontLoaderTextFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    bool Load() override;
};

} // namespace acGraphics
