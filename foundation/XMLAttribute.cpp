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
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string XMLAttribute::GetString() const { return name + "=\"" + EscapeXmlText(value) + "\""; }

} // namespace PelorinEngine
