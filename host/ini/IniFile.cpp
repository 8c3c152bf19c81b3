/*
 * Looks up and changes single values in settings text while leaving the other lines as they are.
 * SplitLines cuts the text into byte ranges and Classify decides what each range is; Find,
 * FirstStrayLine and Write all build on these two, so they agree on what counts as a section or
 * key. Read is Load followed by Find. Write edits the loaded text at the recorded offsets and
 * replaces the file with the result. Entries and lookups are views into the text, valid just as
 * long as it is unchanged.
 */
#include "host/ini/IniFile.h"

#include "host/fs/AtomicFile.h"
#include "host/fs/FileIO.h"

#include <string_view>
#include <vector>

namespace host {
namespace {

// A settings file is tiny; anything this large is not one and is not worth the memory.
ReadStatus LoadSettings(const std::string& path, std::string& text) {
    ReadOptions options;
    // 16 MiB.
    options.maxBytes = size_t{16} << 20;
    return ReadWholeFile(path, text, options);
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Removes one pair of equal quotes; a lone quote or a mixed pair such as "a' stays as it is.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && IsQuote(v.front()) && v.front() == v.back()) return v.substr(1, v.size() - 2);
    return v;
}

// Quotes a value exactly when reading it back would otherwise trim or unquote it.
std::string Encode(const std::string& value) {
    if (value.empty()) return value;
    bool padded = IsBlank(value.front()) || IsBlank(value.back());
    // A value that already has quotes gets a second pair, because Unquote strips just the outer
    // one.
    bool looksQuoted = value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back();
    return (padded || looksQuoted) ? '"' + value + '"' : value;
}

struct Line {
    size_t begin = 0;
    size_t end = 0;  // content end, before any "\r\n" or "\n"
    size_t next = 0; // start of the following line
    bool terminated = false;
};

// Offsets count from the start of the text, byte order mark included, so Write can edit with them
// directly. "a\r\nb" gives begin 0, end 1, next 3, then an unterminated line with begin 3, end 4,
// next 4.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    size_t pos = text.compare(0, kBom.size(), kBom) == 0 ? kBom.size() : 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        size_t nl = text.find('\n', pos);
        line.terminated = nl != std::string_view::npos;
        line.end = line.terminated ? nl : text.size();
        line.next = line.terminated ? nl + 1 : text.size();
        if (line.end > line.begin && text[line.end - 1] == '\r') --line.end;
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

struct Entry {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;
    std::string_view value; // raw text after '='
};

// Only ';' starts a comment, so "# a=b" is a key named "# a". The first '=' splits the line:
// "a=b=c" has the name "a" and the value "b=c". A line with nothing before '=' is Other.
Entry Classify(std::string_view line) {
    Entry e;
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';') return e;
    if (t.front() == '[') {
        // Text after ']' is ignored, and without a ']' the rest of the line is the name, so
        // "[Video" still opens the section Video.
        size_t close = t.find(']', 1);
        e.kind = Entry::Section;
        e.name = Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        return e;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return e;
    e.name = Trim(t.substr(0, eq));
    if (e.name.empty()) return e;
    e.kind = Entry::Key;
    e.value = t.substr(eq + 1);
    return e;
}

std::string_view LineText(std::string_view text, const Line& line) {
    return text.substr(line.begin, line.end - line.begin);
}

bool HasAny(const std::string& s, std::string_view chars) { return s.find_first_of(chars) != std::string::npos; }

bool ValidName(const std::string& name) {
    return !name.empty() && !IsBlank(name.front()) && !IsBlank(name.back()) && !HasAny(name, "\r\n");
}

} // namespace

std::optional<std::string> IniFile::Read(const std::string& path, const std::string& section,
                                         const std::string& key) {
    std::string text;
    if (!Load(path, text)) return std::nullopt;
    const std::optional<std::string_view> value = Find(text, section, key);
    // The value is copied out because the view points into the local text.
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

bool IniFile::Load(const std::string& path, std::string& text) {
    return LoadSettings(path, text) == ReadStatus::Ok;
}

std::optional<std::string_view> IniFile::Find(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    for (const Line& line : SplitLines(text)) {
        Entry e = Classify(LineText(text, line));
        if (e.kind == Entry::Section) {
            // A section that appears again is searched too, so a key missing from the first block
            // can be found in a later one.
            inSection = EqualsNoCase(e.name, section);
        } else if (e.kind == Entry::Key && inSection && EqualsNoCase(e.name, key)) {
            return Unquote(Trim(e.value));
        }
    }
    return std::nullopt;
}

std::optional<IniFile::StrayLine> IniFile::FirstStrayLine(std::string_view text) {
    const std::vector<Line> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view content = LineText(text, lines[i]);
        const std::string_view trimmed = Trim(content);
        // Classify also returns Other for blank lines and comments, so these are ruled out first.
        if (!trimmed.empty() && trimmed.front() != ';' && Classify(content).kind == Entry::Other)
            return StrayLine{i + 1, content};
    }
    return std::nullopt;
}

bool IniFile::Write(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
    // These characters would change how Classify splits the written line: a ']' ends a section
    // name early, a '=' ends a key early, and a line break starts a new line.
    if (!ValidName(section) || HasAny(section, "]") || !ValidName(key) || HasAny(key, "=") ||
        key.front() == ';' || key.front() == '[' || HasAny(value, "\r\n"))
        return false;

    // A symlinked settings file stays a symlink: the write goes to what it points at.
    const std::string target = FollowLink(path);
    std::string text;
    // Other statuses go on with the text as loaded, which lets a file that does not exist yet be
    // created.
    if (LoadSettings(target, text) == ReadStatus::Failed)
        return false;

    // The first line break sets the style for added lines. A replaced line keeps its own break,
    // since the edit stops at line.end.
    size_t firstNl = text.find('\n');
    const std::string eol = (firstNl != std::string::npos && firstNl > 0 && text[firstNl - 1] == '\r') ? "\r\n" : "\n";
    const std::string entry = key + "=" + Encode(value);

    bool inMatch = false, inFirstMatch = false, sectionSeen = false;
    const Line* insertAfter = nullptr; // last non-blank line of the first matching section
    const std::vector<Line> lines = SplitLines(text);
    for (const Line& line : lines) {
        std::string_view content = LineText(text, line);
        Entry e = Classify(content);
        if (e.kind == Entry::Section) {
            inMatch = EqualsNoCase(e.name, section);
            // Replacement looks through all blocks of the section, as Find does, but a new key
            // goes into the first one.
            inFirstMatch = inMatch && !sectionSeen;
            sectionSeen = sectionSeen || inMatch;
        } else if (e.kind == Entry::Key && inMatch && EqualsNoCase(e.name, key)) {
            // This edit invalidates the views in content and e and the offsets of later lines, so
            // the loop must not continue after it.
            text.replace(line.begin, line.end - line.begin, entry);
            return ReplaceFile(target, text);
        }
        // The section's header line counts as well, so insertAfter is null only when the section
        // was not found. Trailing blank lines stay below the new key.
        if (inFirstMatch && !Trim(content).empty()) insertAfter = &line;
    }

    if (insertAfter) {
        // An unterminated last line needs a break first: adding y=2 to "[A]\nx=1" inserts
        // "\ny=2\n" at offset 7.
        text.insert(insertAfter->next, (insertAfter->terminated ? "" : eol) + entry + eol);
    } else {
        // A text that is empty or holds just the byte order mark gets no leading line break.
        size_t bom = text.compare(0, kBom.size(), kBom) == 0 ? kBom.size() : 0;
        if (text.size() > bom && text.back() != '\n') text += eol;
        text += "[" + section + "]" + eol + entry + eol;
    }
    return ReplaceFile(target, text);
}

} // namespace host
