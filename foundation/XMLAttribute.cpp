#include "foundation/XMLAttribute.h"

namespace PelorinEngine {

std::string EscapeXmlText(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        // A raw CR would come back as LF, since loading turns every line end into LF.
        case '\r': escaped += "&#13;"; break;
        case '\0': break;  // XML cannot hold it; left out, the rest of the text survives
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string XMLAttribute::GetString() const { return name + "=\"" + EscapeXmlText(value) + "\""; }

} // namespace PelorinEngine
