#pragma once
// A node of the engine's XML tree: name, text, attributes and child elements, and its text form.

#include "foundation/XMLAttribute.h"

#include <memory>
#include <string>
#include <vector>

namespace PelorinEngine {

// An element of the engine's XML tree. Callers read and write the fields directly; nodes
// are shared, so a caller may keep one after its document is gone.
class XMLElement {
public:
    explicit XMLElement(std::string name) : name(std::move(name)) {}

    // Appends, also when an attribute of that name exists already.
    void AddAttribute(const std::string& attributeName, const std::string& value);
    // The first attribute of exactly that name (case-sensitive), or empty.
    std::shared_ptr<XMLAttribute> FindAttribute(const std::string& attributeName) const;
    // The value of FindAttribute's attribute; an empty string when there is none, which
    // number readers then take as 0.
    std::string GetAttributeValue(const std::string& attributeName) const;
    void AddChild(std::shared_ptr<XMLElement> child);

    // The element and its subtree as text, each line starting with `indent` plus four
    // blanks per level; no newline after the closing tag.
    std::string GetString(const std::string& indent) const;

    std::string name;
    std::string text;  // loaded whitespace-condensed ("  a  b\n c " as "a b c"); attribute values load exactly
    std::vector<std::shared_ptr<XMLAttribute>> attributes;
    std::vector<std::shared_ptr<XMLElement>> children;
};

// The first and the last child of that exact name, or null.
std::shared_ptr<XMLElement> FirstChildNamed(const XMLElement& parent, const std::string& name);
std::shared_ptr<XMLElement> LastChildNamed(const XMLElement& parent, const std::string& name);

} // namespace PelorinEngine
