#pragma once
// Loading and saving an XML file as a tree of XMLElements; every XML file of the engine goes
// through it.

#include "foundation/XMLElement.h"

#include <memory>
#include <string>

namespace PelorinEngine {

// A document: one root element. Every XML file of the engine is read and written through it.
class XMLDocument {
public:
    explicit XMLDocument(const std::string& rootName);
    virtual ~XMLDocument() = default;
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    std::shared_ptr<XMLElement> GetRoot() const { return root_; }

    // Parses the file (a relative path is taken from the working directory) and replaces
    // the root with a copy of its first element. On failure the root stays as it was.
    bool Load(const std::string& path);
    // 0, 2 when the file did not open, otherwise the parser's error number; a file that
    // parses but holds no element reports "document empty".
    int GetErrorId() const { return errorId_; }

    // Writes the tree below the executable's folder unless the path has a ':' (drive
    // form); missing folders are made. Lines end in CR LF. The old file is replaced in one
    // step, so a save that fails leaves it whole and answers false.
    bool Save(const std::string& path) const;

private:
    std::shared_ptr<XMLElement> root_;
    int errorId_ = 0;
};

} // namespace PelorinEngine
