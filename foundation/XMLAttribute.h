#pragma once
// The name="value" pairs of the engine's XML tree, and the escaping of text written into XML.

#include <string>
#include <utility>

namespace PelorinEngine {

// The five character escapes of attribute values and element texts, and CR as "&#13;" so it
// survives the line-end handling of loading. A NUL, which XML cannot hold, is left out.
std::string EscapeXmlText(const std::string& text);

// One name="value" pair of an element; a plain record.
class XMLAttribute {
public:
    XMLAttribute() = default;
    XMLAttribute(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}

    // name="value" with the value escaped.
    std::string GetString() const;

    std::string name;
    std::string value;
};

} // namespace PelorinEngine
