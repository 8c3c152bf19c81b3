/*
 * Cuts the file into lines, and each line into a tag and its key=value pairs, then looks up the
 * keys that tag needs and passes them to the base class's setters. Lines with an unknown tag are
 * ignored, and the load itself never fails; page problems are noted by the setters. Lines take
 * effect in file order, so outline, page list and characters must come before what relies on them.
 */
#include "platform/FontLoaderTextFormat.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace acGraphics {
namespace {

// Counting '\r' as blank removes the rest of a CR LF ending, as lines are cut at '\n' alone.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A cursor over one line; it holds a view, so the line's text must outlive it.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    void SkipBlanks() {
        while (at_ < line_.size() && IsBlank(line_[at_]))
            ++at_;
    }
    bool AtEnd() const { return at_ >= line_.size(); }
    bool Take(char c) {
        if (AtEnd() || line_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    // A quoted token runs to and including its closing quote; others end at a blank or '='.
    std::string Token() {
        const size_t start = at_;
        if (!AtEnd() && line_[at_] == '"') {
            // The quotes stay in the token, and a missing closing quote takes the rest of the
            // line.
            const size_t close = line_.find('"', at_ + 1);
            at_ = close == std::string_view::npos ? line_.size() : close + 1;
        } else {
            while (at_ < line_.size() && !IsBlank(line_[at_]) && line_[at_] != '=')
                ++at_;
        }
        return std::string(line_.substr(start, at_ - start));
    }

private:
    std::string_view line_;
    size_t at_ = 0;
};

class Pairs {
public:
    // Reads pairs up to the end of the line or the first key without '='. In "a=1 b c=2" the key b
    // is followed by c, so reading stops and c is lost. Each round either consumes an '=' or
    // returns, so the loop ends.
    explicit Pairs(LineReader& reader) {
        for (;;) {
            reader.SkipBlanks();
            if (reader.AtEnd())
                return;
            std::string key = reader.Token();
            reader.SkipBlanks();
            if (!reader.Take('='))
                return;
            reader.SkipBlanks();
            pairs_.emplace_back(std::move(key), reader.Token());
        }
    }
    // The value of the first pair with that key; empty (read as 0) when missing.
    std::string Text(const char* key) const {
        for (const auto& pair : pairs_)
            if (pair.first == key)
                return pair.second;
        return {};
    }
    // A missing key gives 0, and so does a quoted number, because the quote is not a digit. A list
    // such as "1,2" gives its first number.
    int Int(const char* key) const { return CFontLoader::ParseInt(Text(key)); }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// A file name in quotes loses them; a bare one stays whole.
std::string Unquote(const std::string& value) {
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

bool CFontLoaderTextFormat::Load() {
    bool more = true;
    while (more) {
        std::string_view line;
        // The last line is still handled when it has no '\n'. After a final '\n' one empty line
        // follows, whose empty tag matches nothing.
        more = TakeUntil('\n', line);

        LineReader reader(line);
        reader.SkipBlanks();
        const std::string tag = reader.Token();
        const Pairs pairs(reader);
        if (tag == "info") {
            outline_ = pairs.Int("outline");
        } else if (tag == "common") {
            SetCommon(pairs.Int("lineHeight"), pairs.Int("base"), pairs.Int("scaleW"), pairs.Int("scaleH"),
                      pairs.Int("pages"), pairs.Int("packed") != 0);
        } else if (tag == "page") {
            // Quoted names keep their blanks, because the token ran to the closing quote.
            SetPage(pairs.Int("id"), Unquote(pairs.Text("file")));
        } else if (tag == "char") {
            AddChar(pairs.Int("id"), pairs.Int("x"), pairs.Int("y"), pairs.Int("width"), pairs.Int("height"),
                    pairs.Int("xoffset"), pairs.Int("yoffset"), pairs.Int("xadvance"), pairs.Int("page"),
                    pairs.Int("chnl"));
        } else if (tag == "kerning") {
            AddKerning(pairs.Int("first"), pairs.Int("second"), pairs.Int("amount"));
        }
    }
    return true;
}

} // namespace acGraphics
