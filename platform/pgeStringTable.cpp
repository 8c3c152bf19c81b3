/*
 * Loads a string file into a list of name and text pairs and looks texts up by name. Parse walks
 * the bytes once with a single cursor, collects each text in a TextWriter and puts the finished
 * entry at the front of the list. Lookup scans from the front, so a later definition or an added
 * string hides an older one of the same name without removing it.
 */
#include "platform/pgeStringTable.h"

#include "platform/PgeReference.h"

#include "foundation/StringHelpers.h"

#include <cstring>

namespace {

bool IsBreak(unsigned char c) { return c == '\n' || c == '\r'; }

// One text being read: cut at the limit, and white space that came from the file (not
// from an escape, which asked for it explicitly) can be taken back before a line break.
class TextWriter {
public:
    void Put(char c, bool escaped) {
        if (text_.size() >= pgeStringTable::kMaxTextLength) {
            cut_ = true;
            return;
        }
        text_.push_back(c);
        if (escaped)
            kept_ = text_.size();
    }
    void DropTrailingSpace() {
        // After a cut, trimming would make room again, and characters from beyond the dropped part
        // would be joined on.
        if (cut_)
            return;
        // With "ab", an escaped line break and two raw blanks, kept_ is 3: the blanks go and the
        // line break stays.
        while (text_.size() > kept_ && PelorinEngine::IsAsciiSpace(static_cast<unsigned char>(text_.back())))
            text_.pop_back();
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    // Length up to and including the last escaped character.
    std::size_t kept_ = 0;
    bool cut_ = false;
};

} // namespace

pgeStringTable::pgeStringTable(const char* filename) {
    // The reference is held only while reading: a process-wide table must not keep the
    // platform alive after the engine has let it go.
    PgeReference pge;
    uint32_t size = 0;
    void* data = filename ? pge->Resource_Load(filename, &size) : nullptr;
    if (!data)
        return;
    Parse(static_cast<const unsigned char*>(data), size, filename);
    // The entries hold copies, so the buffer can go. Parse also returns here after a syntax error.
    pge->Resource_Free(data);
}

pgeStringTable::pgeStringTable(const void* data, std::size_t size, const char* filename) {
    if (data)
        Parse(static_cast<const unsigned char*>(data), size, filename ? filename : "");
}

std::shared_ptr<PelorinEngine::ILoadedStringTable> pgeStringTable::Open(const std::string& filename) {
    return std::make_shared<pgeStringTable>(filename.c_str());
}

const char* pgeStringTable::GetString(const char* name) const {
    if (!name)
        return nullptr;
    // The returned pointer refers to the entry's own string; adding to a forward_list moves no
    // entry, so it stays valid while the table lives.
    for (const Entry& entry : entries_)
        if (entry.name == name)
            return entry.text.c_str();
    return nullptr;
}

void pgeStringTable::AddString(const char* name, const char* text) {
    // Null arguments are stored as empty strings.
    entries_.push_front(Entry{name ? name : "", text ? text : ""});
}

void pgeStringTable::Parse(const unsigned char* data, std::size_t size, const char* filename) {
    static const char kHeader[] = "[PGESTRINGTABLE]";
    constexpr std::size_t kHeaderLength = sizeof kHeader - 1;

    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < size && PelorinEngine::IsAsciiSpace(data[at]))
            ++at;
    };

    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        at = 3;
    // `at` is 0 or 3 and never above `size`, so the subtraction cannot wrap. When the header ends
    // the data, the cursor stops at `size` instead of passing it.
    if (size - at >= kHeaderLength && std::memcmp(data + at, kHeader, kHeaderLength) == 0)
        at = at + kHeaderLength < size ? at + kHeaderLength + 1 : size;

    std::string lastName;
    for (;;) {
        skipSpace();
        if (at >= size)
            return;
        // Tested wherever an entry could begin, so a ';' after a closing quote on the same line
        // starts a comment too.
        if (data[at] == ';') {
            while (at < size && data[at] != '\n')
                ++at;
            if (at < size)
                ++at;
            continue;
        }

        std::string name;
        // Characters over the limit are still consumed, so the cursor reaches the '=' whatever the
        // name's length.
        for (; at < size && data[at] != '=' && !PelorinEngine::IsAsciiSpace(data[at]); ++at)
            if (name.size() < kMaxNameLength)
                name.push_back(static_cast<char>(data[at]));
        // Data that ends within a name ends the parsing without a message.
        if (at >= size)
            return;

        skipSpace();
        bool ok = at < size && data[at] == '=';
        if (ok) {
            ++at;
            skipSpace();
            ok = at < size && data[at] == '"';
        }
        if (!ok) {
            // Taken just for the message, since parsing from memory holds no reference of its own.
            PgeReference pge;
            pge->System_Log("Error parsing string '%s' in '%s'. Last loaded string key = '%s'.", name.c_str(),
                            filename, lastName.c_str());
            return;
        }
        ++at;

        TextWriter text;
        // An unescaped quote ends the text; so does the end of the data, and what was read is then
        // kept.
        while (at < size && data[at] != '"') {
            const unsigned char c = data[at];
            if (IsBreak(c)) {
                // Trims before the break, skips it and all white space after it, then adds one
                // blank. Several breaks in a row therefore still give a single blank.
                text.DropTrailingSpace();
                skipSpace();
                text.Put(' ', false);
            } else if (c == '\\') {
                if (++at >= size)
                    break;
                const unsigned char next = data[at++];
                // CR LF counts as one break; a leftover LF would be read as a raw break and add a
                // blank.
                if (next == '\r' && at < size && data[at] == '\n')
                    ++at;
                // An escaped quote is consumed here, so the loop condition never takes it for the
                // end.
                text.Put(next == 'n' || IsBreak(next) ? '\n' : static_cast<char>(next), true);
            } else {
                text.Put(static_cast<char>(c), false);
                ++at;
            }
        }
        entries_.push_front(Entry{name, text.Text()});
        lastName = std::move(name);
        // Steps over the closing quote, if there was one.
        if (at < size)
            ++at;
    }
}
