#include "EntityManager/Entity/GUI/TextPaging.h"

#include "foundation/StringHelpers.h"

#include <algorithm>
#include <cstddef>

namespace PelorinEngine {
namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        if (!joined.empty())
            joined += ' ';
        joined += line;
    }
    return joined;
}

// Sentences keep the blank that followed the previous separator; a page shows without it.
std::string TrimBlanks(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return std::string();
    return text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
}

} // namespace

std::vector<std::string> PaginateWords(const std::string& text, float width, float height, float lineHeight,
                                       const TextMeasure& measure) {
    std::vector<std::string> words = ExplodeString(" ", text);
    words.erase(std::remove(words.begin(), words.end(), std::string()), words.end());

    std::vector<std::string> pages, lines;
    for (std::size_t next = 0; next < words.size();) {
        // The first word goes on the line even when it is too wide for it.
        std::string line = words[next++];
        while (next < words.size()) {
            std::string longer = line + ' ' + words[next];
            if (!(measure(longer) < width))
                break;
            line = std::move(longer);
            ++next;
        }
        if (!lines.empty() && lineHeight * static_cast<float>(lines.size()) >= height) {
            pages.push_back(Join(lines));
            lines.clear();
        }
        lines.push_back(std::move(line));
    }
    if (!lines.empty())
        pages.push_back(Join(lines));
    return pages;
}

std::vector<std::string> ExplodeText(const std::string& text, float width, float height, float lineHeight,
                                     const TextMeasure& measure) {
    static const std::vector<std::string> kSeparators = {".", "!", "?", "..."};
    const std::vector<std::string> sentences = SplitStringBySeparators(text, kSeparators);

    std::vector<std::string> result;
    std::string page;
    for (std::size_t i = 0; i < sentences.size();) {
        std::string candidate = page + sentences[i];
        std::vector<std::string> parts = PaginateWords(candidate, width, height, lineHeight, measure);
        if (parts.size() <= 1) {
            page = std::move(candidate);
            ++i;
        } else if (!page.empty()) {
            // The sentence starts the next page.
            result.push_back(TrimBlanks(page));
            page.clear();
        } else {
            // Too long for one page on its own: each part is a page, so none overflows the box.
            result.insert(result.end(), parts.begin(), parts.end());
            ++i;
        }
    }
    if (!page.empty())
        for (std::string& part : PaginateWords(page, width, height, lineHeight, measure))
            result.push_back(std::move(part));
    return result;
}

} // namespace PelorinEngine
