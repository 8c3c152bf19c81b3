#pragma once
// Loading and saving an XML file as a tree of XMLElements; every XML file of the engine goes
// through it.

#include "foundation/XMLElement.h"

#include <memory>
#include <string>
#include <string_view>

namespace PelorinEngine {

// A document: one root element. Every XML file of the engine is read and written through it.
class XMLDocument {
public:
    explicit XMLDocument(const std::string& rootName);
    virtual ~XMLDocument() = default;
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    std::shared_ptr<XMLElement> GetRoot() const { return root_; }

    // Parses the file and replaces the root with a copy of its first element. On failure
    // the root stays as it was. A relative path is found as Save writes it.
    bool Load(const std::string& path);
    // Load from text in memory (line ends LF, CR LF or CR).
    bool Parse(std::string_view text);
    // 0, 2 when the file did not open, otherwise the parser's error number; a file that
    // parses but holds no element reports "document empty", and one refused before parsing
    // (too deep, malformed) reports the parser's general error.
    int GetErrorId() const { return errorId_; }
    // What the last Load found wrong, with the line; empty after a good one.
    const std::string& GetErrorText() const { return errorText_; }

    // Writes the tree below the executable's folder unless the path is absolute (a leading
    // '/' or a drive "X:"; a ':' elsewhere does not count); missing folders are made. Lines end in CR LF. The old file is
    // replaced in one step, so a save that fails leaves it whole and answers false, with
    // the system's reason in `reason` when given ("Permission denied").
    bool Save(const std::string& path, std::string* reason = nullptr) const;

private:
    bool Fail(int errorId, std::string text);

    std::shared_ptr<XMLElement> root_;
    int errorId_ = 0;
    std::string errorText_;
};

} // namespace PelorinEngine
