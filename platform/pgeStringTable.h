#pragma once
// The localized texts of a string file ("Data\Strings.txt"), newest definition first.
//
// File format: an optional UTF-8 byte-order mark; an optional "[PGESTRINGTABLE]" header
// (it and the one character after it are skipped); then entries `NAME = "text"`, with
// lines starting with ';' as comments. Names end at '=' or white space and keep at most 64
// characters. In a text, a raw line break with the white space around it becomes one blank,
// "\n" is a line break, a backslash before any other character gives that character, and
// a backslash directly before a raw line break (LF, CR or CR LF) gives one line break.
// A text keeps at most 8191 characters; the rest of a longer one is read and dropped.
// A syntax error is logged and ends the parsing; the entries before it stay.

#include "foundation/StringTable.h"

#include <cstddef>
#include <forward_list>
#include <memory>
#include <string>

class pgeStringTable final : public PelorinEngine::ILoadedStringTable {
public:
    static constexpr std::size_t kMaxNameLength = 64;
    static constexpr std::size_t kMaxTextLength = 8191;

    // Reads the file through the platform's resources (disk, then packs); a file that
    // cannot be read gives an empty table.
    explicit pgeStringTable(const char* filename);
    // Parses `size` bytes of file content; `filename` only names the source in the log.
    pgeStringTable(const void* data, std::size_t size, const char* filename);

    // The reader the engine gives CStringTable.
    static std::shared_ptr<PelorinEngine::ILoadedStringTable> Open(const std::string& filename);

    // The first entry in list order whose name equals `name` exactly, or null.
    const char* GetString(const char* name) const override;
    // Puts a new entry in front of the list. The name is kept whole: the 64-character
    // limit belongs to the file format, and SetString followed by HasString must agree.
    void AddString(const char* name, const char* text) override;

private:
    struct Entry {
        std::string name;
        std::string text;
    };

    void Parse(const unsigned char* data, std::size_t size, const char* filename);

    std::forward_list<Entry> entries_;
};
