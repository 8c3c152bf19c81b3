#pragma once
#include "platform/FontLoader.h"

namespace acGraphics {

// The BMFont text form: lines of a tag and key=value pairs.
class CFontLoaderTextFormat : public CFontLoader {
public:
    using CFontLoader::CFontLoader;
    int Load() override;
};

} // namespace acGraphics
