#pragma once
// Reading and writing settings in "[Section]" / "Key=Value" files, keeping no state between calls.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// Section/key settings file in the classic "[Section]" / "Key=Value" form. Every call
// reads the file afresh and every write rewrites it, so there is no state to keep in sync.
// Section and key names match ASCII case-insensitively.
class IniFile {
public:
    // The value of the first matching key, trimmed of blanks and of one pair of
    // surrounding quotes; "Key=" gives "". nullopt when the file, section or key is
    // missing, or the file is unreadable or not a regular file.
    static std::optional<std::string> Read(const std::string& path, const std::string& section,
                                           const std::string& key);

    // The whole file, read into `text` and nowhere else (so a caller holding secrets can wipe
    // it); false when it is missing, unreadable or not a regular file.
    static bool Load(const std::string& path, std::string& text);
    // Read's lookup over a loaded text; the value refers into the text.
    static std::optional<std::string_view> Find(std::string_view text, std::string_view section,
                                                std::string_view key);

    struct StrayLine {
        std::size_t number = 0;  // counted from 1
        std::string_view text;   // without its line break
    };
    // The first line that is neither blank, a comment, a section nor a key: a line the
    // lookups pass over, a sign that the file is damaged or no settings file at all.
    static std::optional<StrayLine> FirstStrayLine(std::string_view text);

    // Sets the key, replacing its first line in place, else adding it to the end of the
    // section, else adding the section to the end of the file; creates the file but not its
    // folder. The new content replaces the old atomically. Values that Read would alter
    // are quoted so they read back unchanged. False on I/O failure, or when a name or value
    // would not read back as given (empty or padded names, '=' or a leading ';' or '[' in a
    // key, ']' in a section, line breaks anywhere).
    static bool Write(const std::string& path, const std::string& section, const std::string& key,
                      const std::string& value);
};

} // namespace host
