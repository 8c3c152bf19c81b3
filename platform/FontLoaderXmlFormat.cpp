#include "platform/FontLoaderXmlFormat.h"

#include "foundation/PathHelpers.h"
#include "foundation/StringHelpers.h"
#include "foundation/XMLDocument.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace acGraphics {
namespace {

float ParseFloat(const std::string& text) { return PelorinEngine::ReadLeadingFloat(text).value_or(0.0f); }

} // namespace

CFontLoaderXmlFormat::CFontLoaderXmlFormat(SLoadedFont& font, const std::string& fontFile)
    : CFontLoader(font, fontFile) {}

bool CFontLoaderXmlFormat::Load() {
    PelorinEngine::XMLDocument document("font");
    // The font was found from the working folder; the document would look for a relative
    // name beside the executable.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fontFile_, error);
    if (error || !document.Load(absolute.string()))
        return false;
    // This form joins its pages with '/' to the folder without its trailing separators. A
    // font beside the working folder keeps its pages there, not at the file system's root.
    std::string folder = PelorinEngine::ExtractFilePath(FontFolder());
    if (!folder.empty())
        folder += "/";
    for (const auto& child : document.GetRoot()->children) {
        if (child->name == "info") {
            const std::string spacing = child->GetAttributeValue("spacing");
            const size_t comma = spacing.find(',');
            font_.extraAdvance = ParseFloat(spacing);
            font_.extraLineGap = comma == std::string::npos ? font_.extraAdvance : ParseFloat(spacing.substr(comma + 1));
        } else if (child->name == "pages") {
            for (const auto& page : child->children)
                if (page->name == "page")
                    AddPageImage(ParseInt(page->GetAttributeValue("id")), folder + page->GetAttributeValue("file"));
        } else if (child->name == "chars") {
            for (const auto& c : child->children) {
                if (c->name != "char")
                    continue;
                const auto value = [&c](const char* key) { return static_cast<float>(ParseInt(c->GetAttributeValue(key))); };
                SPlacedChar placed;
                placed.id = static_cast<uint32_t>(ParseInt(c->GetAttributeValue("id")));
                placed.x = value("x");
                placed.y = value("y");
                placed.width = value("width");
                placed.height = value("height");
                placed.xOffset = value("xoffset");
                placed.yOffset = value("yoffset");
                placed.xAdvance = value("xadvance");
                PlaceChar(placed, ParseInt(c->GetAttributeValue("page")));
            }
        }
    }
    return true;
}

} // namespace acGraphics
