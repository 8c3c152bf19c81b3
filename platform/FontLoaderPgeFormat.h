#pragma once
// Reads a "[PGEFONT]" font text, from a loose file or a pack, into a font description.
#include "platform/FontLoader.h"

namespace acGraphics {

// The "[PGEFONT]" form: a header line, then "Bitmap = name" lines naming the page for the
// "Char = code, x, y, w, h, pre, post" lines after them. Read from a text in memory, as it
// may come from a pack.
class CFontLoaderPgeFormat : public CFontLoader {
public:
    CFontLoaderPgeFormat(std::string text, SLoadedFont& font, const std::string& fontFile);
    // False when the first line is not the header.
    bool Load() override;

private:
    std::string text_;
};

} // namespace acGraphics
