/*
 * Reads the text line by line: after the header, a Bitmap line adds a page image and a Char line
 * places a glyph on the latest one. Every image gets page id 0, so a new Bitmap line takes over
 * for the glyphs after it. Only a wrong header fails the load; malformed lines are skipped without
 * a note.
 */
#include "platform/FontLoaderPgeFormat.h"

#include "host/text/HexDigits.h"

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <utility>

namespace acGraphics {
namespace {

// Also bounds the name buffer in Load: its size and the width in the sscanf format must follow
// this value.
constexpr size_t kLineLength = 255;
constexpr unsigned kCodes = 256;

} // namespace

CFontLoaderPgeFormat::CFontLoaderPgeFormat(std::string text, SLoadedFont& font, const std::string& fontFile)
    : CFontLoader(font, fontFile), text_(std::move(text)) {}

bool CFontLoaderPgeFormat::Load() {
    // This form takes the folder from the last '\' even when a '/' follows it.
    std::string folder = FontFolder("\\");
    if (folder.empty())
        folder = FontFolder("/");

    std::bitset<kCodes> placed;  // the first glyph of a code stays
    bool first = true;
    for (size_t at = 0; at < text_.size();) {
        const size_t end = std::min(text_.find_first_of("\r\n", at), text_.size());
        // The characters after the 255th of a line are not read.
        const std::string line = text_.substr(at, std::min(end - at, kLineLength));
        // Skips a whole run of line breaks, so CR LF pairs and blank lines between entries yield
        // no empty lines. A break at the very start does leave an empty first line, which fails
        // the header check.
        at = std::min(text_.find_first_not_of("\r\n", end), text_.size());
        if (first) {
            first = false;
            if (line != "[PGEFONT]") {
                NoteError("incorrect format");
                return false;
            }
            continue;
        }
        if (line.compare(0, 6, "Bitmap") == 0) {
            char name[kLineLength + 1];
            // The name ends at the first blank, so a path with spaces is cut there.
            if (std::sscanf(line.c_str(), "Bitmap = %255s", name) == 1)
                AddPageImage(0, folder + name);
        } else if (line.compare(0, 4, "Char") == 0) {
            size_t p = line.find('=');
            if (p == std::string::npos)
                continue;
            p = line.find_first_not_of(" \t", p + 1);
            if (p == std::string::npos)
                continue;
            unsigned code = 0;
            if (line[p] == '"') {
                // Exactly one byte may stand between the quotes, and its value is the code.
                if (p + 2 >= line.size() || line[p + 2] != '"')
                    continue;
                code = static_cast<unsigned char>(line[p + 1]);
                p += 3;
            } else {
                const size_t digits = p;
                for (; p < line.size() && host::HexDigit(line[p]) >= 0; ++p)
                    code = std::min(code * 16 + host::HexDigit(line[p]), kCodes);
                if (p == digits)
                    continue;
            }
            int x, y, w, h, pre, post;
            // All six numbers must be present. The blank before each comma in the format accepts
            // any spacing, including none.
            if (code >= kCodes ||
                std::sscanf(line.c_str() + p, " , %d , %d , %d , %d , %d , %d", &x, &y, &w, &h, &pre, &post) != 6)
                continue;
            if (placed[code])
                continue;
            SPlacedChar c;
            c.id = code;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
            c.width = static_cast<float>(w);
            c.height = static_cast<float>(h);
            c.pre = static_cast<float>(pre);
            c.post = static_cast<float>(post);
            // A code is marked only once its glyph is placed, so a Char line before the first
            // Bitmap line does not block a later one with the same code.
            if (PlaceChar(c, 0))
                placed[code] = true;
        }
    }
    return true;
}

} // namespace acGraphics
