#pragma once
// A check of XML text before the parser sees it. The parser recurses once per element level
// and, in a UTF-8 document, steps over a character by the length its lead byte claims; a
// deeply nested or malformed file could overflow its stack or make it read past the text.
// Only a plain, well-formed form of XML passes, one the parser reads with the same structure.

#include <string>
#include <string_view>

namespace PelorinEngine {

// Deeper element nesting is refused; real files stay far below it.
constexpr int kMaxXmlDepth = 256;

// Empty when the text may be parsed, otherwise what is wrong and on which line. The text
// has its line ends as LF only (the parser's own loading turns CR LF and CR into LF). Reads
// no byte outside the view.
//
// Passing text: an optional byte-order mark; comments, processing instructions, document
// type declarations and elements at the top level, separated by blanks; elements with
// quoted attribute values and matching closing tags, nested at most kMaxXmlDepth deep; in
// content, text, comments, CDATA sections and processing instructions; '&' only in the
// five named references and decimal or hexadecimal character references. A text with a
// byte-order mark or an XML declaration must be valid UTF-8, since the parser then reads
// it as UTF-8. No NUL byte anywhere.
// `deepest`, when given, receives the deepest element nesting the text holds.
std::string CheckXmlInput(std::string_view text, int* deepest = nullptr);

} // namespace PelorinEngine
