#include "foundation/XMLDocument.h"

#include "foundation/PathHelpers.h"
#include "foundation/XmlInputCheck.h"
#include "host/fs/FileIO.h"
#include "host/fs/AtomicFile.h"
#include "host/fs/PathResolver.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

namespace PelorinEngine {
namespace {

// Recursion is bounded: no parsed document nests deeper than kMaxXmlDepth.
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

// Relative paths lead below the executable's folder for reading and writing alike.
std::string FilePath(const std::string& path) { return host::ResolvePath(MakeAbsolutePath(path)); }

// The parser may step a few bytes past the end of a text that stops inside a multi-byte
// character; the zeros keep it inside the buffer.
constexpr std::size_t kEndPadding = 8;
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// As the parser's own file loading does: CR LF and lone CR become LF.
std::string WithLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + kEndPadding);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

XMLDocument::XMLDocument(const std::string& rootName) : root_(std::make_shared<XMLElement>(rootName)) {}

bool XMLDocument::Fail(int errorId, std::string text) {
    errorId_ = errorId;
    errorText_ = std::move(text);
    return false;
}

bool XMLDocument::Load(const std::string& path) {
    const std::string file = FilePath(path);
    std::error_code error;
    if (std::filesystem::is_directory(file, error))
        return Fail(TiXmlBase::TIXML_ERROR, "a folder stands where the file should be");
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > kMaxFileBytes)
        return Fail(TiXmlBase::TIXML_ERROR, "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    std::string text;
    host::ReadOptions options;
    options.maxBytes = kMaxFileBytes;
    if (host::ReadWholeFile(file, text, options) != host::ReadStatus::Ok)
        return Fail(TiXmlBase::TIXML_ERROR_OPENING_FILE, "can't open the file");
    return Parse(text);
}

bool XMLDocument::Parse(std::string_view text) {
    if (text.empty())
        return Fail(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, "the file is empty");
    std::string buffer = WithLfLineEnds(text);
    std::string problem = CheckXmlInput(buffer);
    if (!problem.empty())
        return Fail(TiXmlBase::TIXML_ERROR, std::move(problem));
    buffer.append(kEndPadding, '\0');

    TiXmlDocument document;
    document.Parse(buffer.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
        return Fail(document.ErrorId(), "line " + std::to_string(document.ErrorRow()) + ": " + document.ErrorDesc());
    const TiXmlElement* first = document.FirstChildElement();
    if (!first)  // only a declaration or comments: nothing to become the root
        return Fail(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, "the file holds no element");
    auto root = std::make_shared<XMLElement>(first->Value());
    CopyElement(*first, *root);
    root_ = std::move(root);
    errorId_ = 0;
    errorText_.clear();
    return true;
}

bool XMLDocument::Save(const std::string& path, std::string* reason) const {
    const std::string file = FilePath(path);
    const std::size_t folderEnd = file.find_last_of('/');
    if (folderEnd != std::string::npos) {
        std::error_code ignored;  // an existing folder is no failure, and the write below tells the rest
        std::filesystem::create_directories(file.substr(0, folderEnd + 1), ignored);
    }
    std::string text;
    for (const char c : root_->GetString("")) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return host::ReplaceFile(file, text, reason);
}

} // namespace PelorinEngine
