// The check that XML text passes before the parser sees it: what passes, what is refused
// and why, that it reads nothing past the text, and that the parser agrees with it.
#include "foundation/XMLDocument.h"
#include "foundation/XmlInputCheck.h"
#include "support/GuardedBytes.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>
#include <string>

using namespace PelorinEngine;

namespace {

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

std::string Nested(int depth) { return Repeat("<a>", depth) + Repeat("</a>", depth); }

TEST(XmlInputCheckTest, PlainWellFormedFilesPass) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"as the engine writes it", "<PlayerProfile>\n    <Name>Al &amp; Bo</Name>\n    <Data/>\n</PlayerProfile>"},
        {"prolog", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding='UTF-8'?>\n<!-- c -->\n<!DOCTYPE font>\n<?pi x?>\n<f/>\n"},
        {"content kinds", "<a>t<!-- <b> --><![CDATA[ <c> & ]]><?pi?>&#65;&#x41;&lt;&gt;&quot;&apos;<d/></a>"},
        {"attribute values", "<a x='>' y=\"'\" z = \"&amp;\"\t/>"},
        {"names", "<_a-b.c:d \xC3\xA9t\xC3\xA9=\"1\"></_a-b.c:d >"},
        {"latin-1 without a declaration", "<a>caf\xE9</a>"},
        {"utf-8 with a declaration", "<?xml version=\"1.0\"?><a>caf\xC3\xA9 \xF0\x9F\x99\x82</a>"},
        {"several top-level elements", "<a/><b></b>\n"},
        {"deepest allowed", Nested(kMaxXmlDepth)},
        {"empty", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckXmlInput(c.text), "") << c.name;
}

TEST(XmlInputCheckTest, RefusesWhatTheParserCouldMisreadAndSaysWhere) {
    const std::string deep = Nested(kMaxXmlDepth + 1);
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"too deep", deep, "line 1: elements nested deeper than 256 levels"},
        {"too deep, never closed", "<?xml version=\"1.0\"?><font>" + Repeat("<a>", 40000), "nested deeper than 256"},
        {"NUL byte", std::string("<a>x\0y</a>", 10), "holds a NUL byte"},
        {"bare ampersand", "<a>\n\nR&D</a>", "line 3: '&' that starts no character reference"},
        {"unknown entity", "<a>&nbsp;</a>", "'&' that starts no character reference"},
        {"empty character reference", "<a x=\"&#;\"/>", "'&' that starts no character reference"},
        {"unquoted attribute", "<a x=1/>", "attribute value without quotes in <a>"},
        {"attributes not apart", "<a x=\"1\"y=\"2\"/>", "malformed attribute in <a>"},
        {"mismatched closing tag", "<a><b></a></b>", "</a> closes <b>"},
        {"unclosed element", "<a><b></b>", "element <a> is not closed"},
        {"unclosed comment", "<a><!-- x </a>", "comment is not closed"},
        {"unclosed attribute value", "<a x=\"1/>", "attribute value is not closed"},
        {"'<' in an attribute value", "<a x=\"<\"/>", "'<' in an attribute value"},
        {"text at the top level", "hello <a/>", "text outside the root element"},
        {"'<' before a blank", "<a>< b/></a>", "'<' that starts no element"},
        {"processing instruction ended by '>' alone", "<?pi a>b?><a/>", "not closed by \"?>\""},
        {"truncated character after a declaration", "<?xml version=\"1.0\"?><a>\xE0", "line 1: is not valid UTF-8"},
        {"truncated character after a byte-order mark", "\xEF\xBB\xBF<a>\xEE", "is not valid UTF-8"},
        {"latin-1 with a declaration", "<?xml version=\"1.0\"?><a>caf\xE9</a>", "is not valid UTF-8"},
        {"byte-order mark inside", "<?xml version=\"1.0\"?><a \xEF\xBB\xBF/>", "byte-order mark or non-character"},
        // A quote the parser would read past the declaration's end.
        {"declaration value quirks", "<?xml a\" version=\"?>" + deep, "malformed XML declaration"},
        {"blank in a declaration value", "<?xml version=\"1 0\"?><a/>", "malformed XML declaration"},
        // The parser ends a CDATA section at "]]>" only, so the "<!--" inside hides nothing.
        {"comment opener inside CDATA", "<![CDATA[ > <!-- ]]>" + Repeat("<a>", 300) + "-->" + Repeat("</a>", 300),
         "nested deeper than 256"},
    };
    for (const auto& c : cases) {
        const std::string problem = CheckXmlInput(c.text);
        EXPECT_NE(problem.find(c.message), std::string::npos) << c.name << ": " << problem;
    }
}

// The parser steps over a UTF-8 character by its lead byte; the check's idea of a valid
// sequence has to be the parser's.
TEST(XmlInputCheckTest, ParserStepsOverValidUtf8AsTheCheckReadsIt) {
    for (int lead = 0xC2; lead <= 0xF4; ++lead) {
        const int expected = lead <= 0xDF ? 2 : lead <= 0xEF ? 3 : 4;
        EXPECT_EQ(TiXmlBase::utf8ByteTable[lead], expected) << std::hex << lead;
    }
    for (int ascii = 1; ascii < 0x80; ++ascii)
        EXPECT_EQ(TiXmlBase::utf8ByteTable[ascii], 1) << ascii;
}

// Every prefix of a UTF-8 document ends somewhere: inside a character, a tag, a reference.
// Neither the check nor loading reads a byte past the end.
TEST(XmlInputCheckTest, NothingIsReadPastTheEndOfTheText) {
    const std::string document =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<a k=\"\xE2\x82\xAC&#x41;\">\xF0\x9F\x99\x82 caf\xC3\xA9<!-- \xE0\xA4\x85 -->"
        "<![CDATA[\xC3\xA9]]><b/>&amp;</a>";
    for (size_t length = 0; length <= document.size(); ++length) {
        const testsupport::GuardedBytes bytes(std::string_view(document).substr(0, length));
        CheckXmlInput(bytes.View());
        XMLDocument parsed("x");
        EXPECT_EQ(parsed.Parse(bytes.View()), length == document.size()) << length;
    }
    for (const std::string& reproducer : {std::string("<?xml version=\"1.0\"?><a>\xE0"), std::string("\xEF\xBB\xBF<a>\xEE")}) {
        const testsupport::GuardedBytes bytes(reproducer);
        XMLDocument parsed("x");
        EXPECT_FALSE(parsed.Parse(bytes.View()));
        EXPECT_NE(parsed.GetErrorText().find("not valid UTF-8"), std::string::npos) << parsed.GetErrorText();
    }
}

// The deepest element nesting of what the parser read.
int ParsedDepth(const TiXmlNode& document) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlElement*, int>> pending;
    for (const TiXmlElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
        pending.emplace_back(e, 1);
    while (!pending.empty()) {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

// Markup the parser skips as a whole hides any number of elements; what passes, the parser
// reads no deeper than the check counted.
TEST(XmlInputCheckTest, SkippedMarkupHidesNoElementsFromTheCount) {
    const std::string deep = Repeat("<a>", 300);
    const std::string cases[] = {
        "<r><!--" + deep + "--></r>",
        "<r><![CDATA[" + deep + "]]></r>",
        "<r><?pi " + Repeat("<a", 300) + " ?></r>",
        "<!DOCTYPE r " + Repeat("x", 10) + "><r/>",
        "<r a='" + Repeat("&gt;", 300) + "'/>",
        "<?xml version=\"1.0\"?><r>\xEF\xBC\x9C\xE2\x82\xAC&#x3C;&#60;</r>",
        "\xEF\xBB\xBF<r>" + Repeat("<b/>", 300) + "</r>",
    };
    for (const std::string& text : cases) {
        int counted = -1;
        EXPECT_EQ(CheckXmlInput(text, &counted), "") << text.substr(0, 40);
        TiXmlDocument parsed;
        parsed.Parse(text.c_str());
        ASSERT_FALSE(parsed.Error()) << text.substr(0, 40) << ": " << parsed.ErrorDesc();
        EXPECT_EQ(ParsedDepth(parsed), counted) << text.substr(0, 40);
        EXPECT_LE(counted, 2);
    }
}

// Random edits of small documents: whatever the check lets through, the parser reads
// without error (an attribute name given twice aside, which is the parser's own refusal),
// and its elements nest exactly as deep as the check counted.
TEST(XmlInputCheckTest, WhatPassesTheCheckTheParserReads) {
    const std::string seeds[] = {
        "<?xml version=\"1.0\"?><r a=\"1\"><b c='2'>t&amp;u</b><!-- c --><![CDATA[x]]><d/></r>",
        "<r><s><t>\xC3\xA9</t></s><?p q?></r>",
        "\xEF\xBB\xBF<r x=\"&#x41;\">&#66;</r>",
    };
    const std::string alphabet = "<>/&;\"'=!-?[]x#a \n\xC3\xA9";
    const std::string pieces[] = {"<![CDATA[", "]]>", "<?xml ", "?>", "<!--", "-->", "&#x", "\xEF\xBB\xBF", "<a>", "</a>"};
    std::mt19937 random(12345);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[random() % std::size(seeds)];
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 4) {
            case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
            case 1: text.erase(at, 1); break;
            case 2: text.insert(at, pieces[random() % std::size(pieces)]); break;
            default: text[at] = c; break;
            }
        }
        int counted = -1;
        if (!CheckXmlInput(text, &counted).empty())
            continue;
        ++accepted;
        TiXmlDocument parsed;
        parsed.Parse(text.c_str());
        if (parsed.Error()) {
            EXPECT_EQ(parsed.ErrorId(), TiXmlBase::TIXML_ERROR_PARSING_ELEMENT) << text << ": " << parsed.ErrorDesc();
        } else {
            EXPECT_EQ(ParsedDepth(parsed), counted) << text;
        }
    }
    EXPECT_GT(accepted, 1000) << "the edits should leave many documents well-formed";
}

} // namespace
