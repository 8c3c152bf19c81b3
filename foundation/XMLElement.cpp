/*
 * Builds, searches and prints the element tree. Attributes and children stay in the order they
 * were added, so the lookups, which scan in sequence and compare names exactly, settle duplicates
 * by position. GetString recurses into the children with a deeper indent and adds the newline
 * after each child itself.
 */
#include "foundation/XMLElement.h"

namespace PelorinEngine {

void XMLElement::AddAttribute(const std::string& attributeName, const std::string& value) {
    attributes.push_back(std::make_shared<XMLAttribute>(attributeName, value));
}

std::shared_ptr<XMLAttribute> XMLElement::FindAttribute(const std::string& attributeName) const {
    for (const auto& attribute : attributes)
        if (attribute->name == attributeName)
            return attribute;
    return nullptr;
}

std::string XMLElement::GetAttributeValue(const std::string& attributeName) const {
    const auto attribute = FindAttribute(attributeName);
    return attribute ? attribute->value : std::string();
}

void XMLElement::AddChild(std::shared_ptr<XMLElement> child) { children.push_back(std::move(child)); }

std::shared_ptr<XMLElement> FirstChildNamed(const XMLElement& parent, const std::string& name) {
    for (const auto& child : parent.children)
        if (child->name == name)
            return child;
    return nullptr;
}

std::shared_ptr<XMLElement> LastChildNamed(const XMLElement& parent, const std::string& name) {
    for (auto child = parent.children.rbegin(); child != parent.children.rend(); ++child)
        if ((*child)->name == name)
            return *child;
    return nullptr;
}

std::string XMLElement::GetString(const std::string& indent) const {
    std::string out = indent + "<" + name;
    for (const auto& attribute : attributes)
        out += " " + attribute->GetString();
    if (text.empty() && children.empty())
        return out + "/>";
    out += ">";
    // Text follows '>' directly, since a newline here would be written into the content. Without
    // text the children start on their own line: "a" holding an empty "b" gives "<a>", then four
    // blanks and "<b/>", then "</a>".
    out += text.empty() ? std::string("\n") : EscapeXmlText(text);
    const std::string childIndent = indent + "    ";
    for (const auto& child : children)
        out += child->GetString(childIndent) + "\n";
    if (text.empty())
        out += indent;
    return out + "</" + name + ">";
}

} // namespace PelorinEngine
