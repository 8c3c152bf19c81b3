/*
 * Walks an XML text from left to right and stops at the first thing it refuses. CheckXmlInput
 * makes a Checker whose Run tests the raw bytes, then lets TopLevel choose a reader by the opening
 * characters. The readers share the position at_: each starts on its own construct and, on
 * success, leaves at_ just behind it. A failure puts its message in error_, and the false result
 * passes up unchanged. Open elements are kept in a vector of names, so deep nesting costs no call
 * stack here.
 */
#include "foundation/XmlInputCheck.h"

#include "foundation/StringHelpers.h"

#include <utf8.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace PelorinEngine {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The parser takes every byte from 0x7F up as a letter; the check is stricter and leaves
// out DEL.
bool IsNameStart(char c) { return IsAsciiLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }

bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '-' || c == '.' || c == ':'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded to lower case, so the needle must already be lower case.
bool ContainsIgnoringCase(std::string_view text, std::string_view lowerNeedle) {
    const auto it = std::search(text.begin(), text.end(), lowerNeedle.begin(), lowerNeedle.end(),
                                [](char a, char b) { return AsciiLower(a) == b; });
    return it != text.end();
}

// Every construct ends exactly where the parser ends it, so the two never disagree on where
// markup is; whatever could make them disagree is refused.
class Checker {
public:
    explicit Checker(std::string_view text) : text_(text) {}

    std::string Run() {
        // Refused first because Peek answers '\0' for the end of the text; a real NUL could not be
        // told from it.
        if (text_.find('\0') != std::string_view::npos)
            return Report(text_.find('\0'), "holds a NUL byte");
        // The declaration is looked for in the whole text, not just at the start, so even a
        // comment that mentions "<?xml" makes valid UTF-8 a requirement.
        const bool utf8 = text_.substr(0, 3) == kByteOrderMark || ContainsIgnoringCase(text_, "<?xml");
        if (utf8 && !CheckUtf8())
            return error_;
        // Left in place, the mark would reach TopLevel as a character other than '<' and be
        // refused as text outside the root.
        if (text_.substr(0, 3) == kByteOrderMark)
            at_ = 3;
        return TopLevel() ? std::string() : error_;
    }

    // Holds the depth reached so far, also after a failed Run; 0 when the text was refused before
    // any element.
    int Deepest() const { return deepest_; }

private:
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    // Near the end substr gives a shorter view, which compares unequal. at_ may equal text_.size()
    // but must not pass it, or substr throws.
    bool LooksAt(std::string_view what) const { return text_.substr(at_, what.size()) == what; }

    bool LooksAtIgnoringCase(std::string_view lowerWhat) const {
        const std::string_view here = text_.substr(at_, lowerWhat.size());
        return here.size() == lowerWhat.size() &&
               std::equal(here.begin(), here.end(), lowerWhat.begin(), [](char a, char b) { return AsciiLower(a) == b; });
    }

    std::string Report(std::size_t where, const std::string& what) const {
        const auto line = 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(std::min(where, text_.size())), '\n');
        return "line " + std::to_string(line) + ": " + what;
    }

    bool Fail(const std::string& what) {
        error_ = Report(at_, what);
        return false;
    }

    // In a UTF-8 document the parser also skips the byte-order mark and two non-characters
    // as blanks wherever it skips blanks; outside the leading mark they are refused, so
    // blanks are the same for both.
    bool CheckUtf8() {
        const auto invalid = utf8::find_invalid(text_.begin(), text_.end());
        if (invalid != text_.end()) {
            error_ = Report(static_cast<std::size_t>(invalid - text_.begin()), "is not valid UTF-8");
            return false;
        }
        // In valid UTF-8 a 0xEF byte always starts a character.
        for (const std::string_view sequence : {kByteOrderMark, std::string_view("\xEF\xBF\xBE"), std::string_view("\xEF\xBF\xBF")}) {
            // The search starts at offset 1 to let a leading byte-order mark pass; a second one
            // right behind it is still found, at offset 3.
            const std::size_t found = text_.find(sequence, 1);
            if (found != std::string_view::npos) {
                error_ = Report(found, "holds a byte-order mark or non-character inside the text");
                return false;
            }
        }
        return true;
    }

    bool SkipBlanks() {
        const std::size_t start = at_;
        while (!AtEnd() && IsAsciiSpace(Peek()))
            ++at_;
        // Tells whether a blank was there, which StartTag and Declaration demand before an
        // attribute.
        return at_ > start;
    }

    std::string_view ReadName() {
        // Without a valid first character at_ stays put and the result is empty, which callers
        // treat as a missing name.
        const std::size_t start = at_;
        if (!AtEnd() && IsNameStart(Peek()))
            while (!AtEnd() && IsNameChar(Peek()))
                ++at_;
        return text_.substr(start, at_ - start);
    }

    bool SkipPast(std::string_view end, std::size_t from, const char* what) {
        // `from` lies behind the opening characters so that they cannot serve as the end too:
        // "<!-->" holds "-->" at offset 2, but the search from offset 4 does not find it. On
        // failure at_ is unmoved, so the report names the line where the construct starts.
        const std::size_t found = text_.find(end, from);
        if (found == std::string_view::npos)
            return Fail(std::string(what) + " is not closed");
        at_ = found + end.size();
        return true;
    }

    bool TopLevel() {
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return true;
            if (Peek() != '<')
                return Fail("text outside the root element");
            // The longer openings are tested before "<!", which they also begin with. A document
            // type with an inner "<!ELEMENT a ANY>" ends at that '>', and the "]>" left over is
            // then refused as text outside the root.
            bool ok;
            if (LooksAt("<!--"))
                ok = SkipPast("-->", at_ + 4, "comment");
            else if (LooksAt("<![CDATA["))
                ok = SkipPast("]]>", at_ + 9, "CDATA section");
            else if (LooksAt("<?"))
                ok = ProcessingInstruction();
            else if (LooksAt("<!"))
                ok = SkipPast(">", at_ + 2, "declaration");  // a document type, read to its first '>'
            else if (IsNameStart(Peek(1)))
                ok = Element();
            else
                ok = Fail("'<' that starts no element");
            if (!ok)
                return false;
        }
    }

    bool ProcessingInstruction() {
        // Matches the prefix only, so "<?xml-stylesheet" goes to Declaration as well and fails
        // there, as no blank follows the five characters.
        if (LooksAtIgnoringCase("<?xml"))
            return Declaration();
        // The parser reads it to its first '>', which must therefore be its end.
        const std::size_t close = text_.find('>', at_ + 2);
        if (close == std::string_view::npos || close < at_ + 3 || text_[close - 1] != '?')
            return Fail("processing instruction is not closed by \"?>\"");
        at_ = close + 1;
        return true;
    }

    // The parser reads a declaration attribute by attribute up to its '>'; plain quoted
    // values without blanks, quotes or markup keep its reading and this one the same.
    bool Declaration() {
        at_ += 5;
        for (;;) {
            const bool spaced = SkipBlanks();
            if (LooksAt("?>")) {
                at_ += 2;
                return true;
            }
            // The order matters: without a blank ReadName is not called, and "?>" was tested above
            // because it may follow a value directly.
            if (!spaced || ReadName().empty())
                return Fail("malformed XML declaration");
            SkipBlanks();
            if (Peek() != '=')
                return Fail("malformed XML declaration");
            ++at_;
            SkipBlanks();
            const char quote = Peek();
            if (quote != '"' && quote != '\'')
                return Fail("malformed XML declaration");
            ++at_;
            while (!AtEnd() && Peek() != quote) {
                const char c = Peek();
                if (IsAsciiSpace(c) || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&')
                    return Fail("malformed XML declaration");
                ++at_;
            }
            if (AtEnd())
                return Fail("malformed XML declaration");
            ++at_;
        }
    }

    bool Reference() {
        static constexpr std::string_view kNamed[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        for (const std::string_view named : kNamed)
            if (LooksAt(named)) {
                at_ += named.size();
                return true;
            }
        const bool hex = LooksAt("&#x");
        // "&#X" with a capital X is not taken as hexadecimal; it falls to the decimal form, finds
        // no digit and is refused.
        if (hex || LooksAt("&#")) {
            std::size_t digits = 0;
            std::size_t i = at_ + (hex ? 3 : 2);
            while (i < text_.size() && (hex ? IsHexDigit(text_[i]) : IsDigit(text_[i]))) {
                ++i;
                ++digits;
            }
            // Leading zeros count towards the eight digits: "&#13;" has two and moves at_ by five,
            // while "&#000000013;" has nine and is refused.
            if (digits > 0 && digits <= 8 && i < text_.size() && text_[i] == ';') {
                at_ = i + 1;
                return true;
            }
        }
        return Fail("'&' that starts no character reference");
    }

    // One start tag, `<` already seen. Pushes the name when the element has content.
    bool StartTag(std::vector<std::string_view>& open) {
        ++at_;
        const std::string_view name = ReadName();
        for (;;) {
            const bool spaced = SkipBlanks();
            if (LooksAt("/>")) {
                at_ += 2;
                // An empty element is not pushed, so its own level is added here: "<b/>" directly
                // inside "<a>" gives 1 + 1 = 2.
                deepest_ = std::max(deepest_, static_cast<int>(open.size()) + 1);
                return true;
            }
            if (Peek() == '>') {
                ++at_;
                open.push_back(name);
                deepest_ = std::max(deepest_, static_cast<int>(open.size()));
                // Tested after the push: with 256 names open the walk goes on, and pushing the
                // 257th ends it.
                if (open.size() > static_cast<std::size_t>(kMaxXmlDepth))
                    return Fail("elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels");
                return true;
            }
            if (AtEnd())
                return Fail("start tag <" + std::string(name) + "> is not closed");
            if (!spaced || ReadName().empty())
                return Fail("malformed attribute in <" + std::string(name) + ">");
            SkipBlanks();
            if (Peek() != '=')
                return Fail("attribute without a value in <" + std::string(name) + ">");
            ++at_;
            SkipBlanks();
            const char quote = Peek();
            if (quote != '"' && quote != '\'')
                return Fail("attribute value without quotes in <" + std::string(name) + ">");
            ++at_;
            // The other kind of quote and '>' may stand in the value; only the opening quote ends
            // it.
            while (!AtEnd() && Peek() != quote) {
                if (Peek() == '<')
                    return Fail("'<' in an attribute value");
                if (Peek() == '&') {
                    if (!Reference())
                        return false;
                } else {
                    ++at_;
                }
            }
            if (AtEnd())
                return Fail("attribute value is not closed");
            ++at_;
        }
    }

    // An element and everything inside it, without recursion.
    bool Element() {
        // The names are views into text_, which must stay alive during the walk. If the first tag
        // closes itself, the vector stays empty and the loop is skipped.
        std::vector<std::string_view> open;
        if (!StartTag(open))
            return false;
        while (!open.empty()) {
            if (AtEnd())
                return Fail("element <" + std::string(open.back()) + "> is not closed");
            const char c = Peek();
            bool ok = true;
            if (c == '&') {
                ok = Reference();
            } else if (c != '<') {
                ++at_;
            } else if (LooksAt("</")) {
                at_ += 2;
                const std::string_view name = ReadName();
                // Compared exactly, case included, with the innermost open name, so "<a><b></a>"
                // fails at "</a>". An empty name fails too, since pushed names have at least one
                // character.
                if (name != open.back())
                    return Fail("</" + std::string(name) + "> closes <" + std::string(open.back()) + ">");
                SkipBlanks();
                if (Peek() != '>')
                    return Fail("malformed closing tag </" + std::string(name) + ">");
                ++at_;
                // Popping the last name ends the loop with at_ behind the closing tag, where
                // TopLevel goes on.
                open.pop_back();
            } else if (LooksAt("<!--")) {
                ok = SkipPast("-->", at_ + 4, "comment");
            } else if (LooksAt("<![CDATA[")) {
                ok = SkipPast("]]>", at_ + 9, "CDATA section");
            } else if (LooksAt("<?")) {
                ok = ProcessingInstruction();
            } else if (IsNameStart(Peek(1))) {
                ok = StartTag(open);
            } else {
                // Also reached by "<!DOCTYPE" inside an element, as '!' starts no name.
                ok = Fail("'<' that starts no element");
            }
            if (!ok)
                return false;
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;
    int deepest_ = 0;
};

} // namespace

std::string CheckXmlInput(std::string_view text, int* deepest) {
    Checker checker(text);
    std::string problem = checker.Run();
    // Read after Run, which fills it, and set for refused texts too.
    if (deepest)
        *deepest = checker.Deepest();
    return problem;
}

} // namespace PelorinEngine
