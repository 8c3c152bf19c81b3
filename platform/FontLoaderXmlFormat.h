#pragma once
// Reads a BMFont XML file into a font description. It opens the file itself, through the
// engine's XML tree, rather than taking the bytes the font has already read.
#include "platform/FontLoader.h"

namespace acGraphics {

// The BMFont XML form: "info", "pages" and "chars" elements in any order and number; a
// character sits on the page of its id named last before it.
class CFontLoaderXmlFormat : public CFontLoader {
public:
    CFontLoaderXmlFormat(SLoadedFont& font, const std::string& fontFile);
    // False when the file is not an XML document.
    bool Load() override;
};

} // namespace acGraphics
