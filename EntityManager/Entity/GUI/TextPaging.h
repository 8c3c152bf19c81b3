#pragma once
// Cutting a long text into pages that fit a box, one sentence boundary or word boundary at a
// time. The measure is passed in, so the paging knows nothing of fonts or entities.

#include <functional>
#include <string>
#include <vector>

namespace PelorinEngine {

// The width a candidate line of text would take.
using TextMeasure = std::function<float(const std::string& line)>;

// Words (split at blanks) filled into lines narrower than `width`, and lines gathered into
// pages while `lineHeight` × the lines already on the page stays below `height`. A word
// too wide for any line stands alone on its line. Pages join their lines with blanks.
std::vector<std::string> PaginateWords(const std::string& text, float width, float height, float lineHeight,
                                       const TextMeasure& measure);

// Whole sentences (ended by ".", "!", "?" or "...") gathered into pages; a sentence that
// does not fit on a fresh page is cut by PaginateWords into as many pages as it needs.
std::vector<std::string> ExplodeText(const std::string& text, float width, float height, float lineHeight,
                                     const TextMeasure& measure);

} // namespace PelorinEngine
