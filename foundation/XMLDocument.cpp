#include "foundation/XMLDocument.h"

#include "foundation/PathHelpers.h"
#include "host/fs/AtomicFile.h"
#include "host/fs/PathResolver.h"

#include <tinyxml.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace PelorinEngine {
namespace {

void CopyElement(const TiXmlElement& from, XMLElement& to) {
    const TiXmlNode* first = from.FirstChild();
    if (first && first->Type() == TiXmlNode::TINYXML_TEXT)
        to.text = first->Value();
    for (const TiXmlAttribute* a = from.FirstAttribute(); a; a = a->Next())
        to.AddAttribute(a->Name(), a->Value());
    for (const TiXmlElement* child = from.FirstChildElement(); child; child = child->NextSiblingElement()) {
        auto copy = std::make_shared<XMLElement>(child->Value());
        CopyElement(*child, *copy);
        to.AddChild(std::move(copy));
    }
}

} // namespace

XMLDocument::XMLDocument(const std::string& rootName) : root_(std::make_shared<XMLElement>(rootName)) {}

bool XMLDocument::Load(const std::string& path) {
    TiXmlDocument document;
    const bool parsed = document.LoadFile(host::ResolvePath(path).c_str());
    errorId_ = document.ErrorId();
    if (!parsed)
        return false;
    const TiXmlElement* first = document.FirstChildElement();
    if (!first) {
        // Only a declaration or comments: nothing to become the root.
        errorId_ = TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY;
        return false;
    }
    auto root = std::make_shared<XMLElement>(first->Value());
    CopyElement(*first, *root);
    root_ = std::move(root);
    return true;
}

bool XMLDocument::Save(const std::string& path) const {
    const std::string absolute = path.find(':') == std::string::npos ? MakeAbsolutePath(path) : path;
    const std::size_t folderEnd = absolute.find_last_of('\\');
    if (folderEnd != std::string::npos) {
        std::error_code ignored;  // an existing folder is no failure, and the write below tells the rest
        std::filesystem::create_directories(host::ResolvePath(absolute.substr(0, folderEnd + 1)), ignored);
    }
    std::string text;
    for (const char c : root_->GetString("")) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return host::ReplaceFile(host::ResolvePath(absolute), text);
}

} // namespace PelorinEngine
