/*
 * Gives the font readers a cursor over the file's bytes and setters that narrow raw values into an
 * SLoadedFont. The setters depend on order: outline_ must be known before SetCommon, SetCommon
 * sizes the list SetPage fills, a character must exist before its kerning, and a page image before
 * the glyphs placed on it. Bad page data is noted and skipped or clamped, so reading can go on.
 */
#include "platform/FontLoader.h"

#include "foundation/StringHelpers.h"

namespace acGraphics {
namespace {

// Page ids are 16-bit in a character description, so no later page could be used.
constexpr int kMaxPages = 0x10000;

// Turns a BMFont channel number into the lowest bit of one colour byte: 4 (red) is the lowest
// byte, 8 (alpha) the highest. Other values, including 15 for all channels, give 0.
uint32_t ChannelMask(int channel) {
    switch (channel) {
    case 1: return 0x00010000u;
    case 2: return 0x00000100u;
    case 4: return 0x00000001u;
    case 8: return 0x01000000u;
    default: return 0;
    }
}

} // namespace

CFontLoader::CFontLoader(std::string_view bytes, SLoadedFont& font, const std::string& fontFile)
    : font_(font), fontFile_(fontFile), bytes_(bytes) {}

CFontLoader::CFontLoader(SLoadedFont& font, const std::string& fontFile) : CFontLoader({}, font, fontFile) {}

std::string_view CFontLoader::Take(size_t count) {
    // at_ never passes the end, so substr cannot throw; at the end it yields an empty view.
    const std::string_view taken = bytes_.substr(at_, count);
    at_ += taken.size();
    return taken;
}

bool CFontLoader::TakeUntil(char delimiter, std::string_view& taken) {
    const size_t found = bytes_.find(delimiter, at_);
    if (found == std::string_view::npos) {
        taken = Take(BytesLeft());
        return false;
    }
    taken = bytes_.substr(at_, found - at_);
    // With a delimiter as the last byte, at_ now equals the size, and the next call takes an empty
    // rest and returns false.
    at_ = found + 1;
    return true;
}

int CFontLoader::ParseInt(const std::string& text) { return PelorinEngine::ParseDecimalInt(text); }

void CFontLoader::SetCommon(int lineHeight, int base, int scaleWidth, int scaleHeight, int pages, bool packed) {
    font_.lineHeight = static_cast<uint16_t>(lineHeight);
    font_.base = static_cast<uint16_t>(base);
    font_.scaleWidth = static_cast<uint16_t>(scaleWidth);
    font_.scaleHeight = static_cast<uint16_t>(scaleHeight);
    // A bad count is clamped rather than fatal: -3 becomes 0 and 70000 becomes 65536, each with a
    // noted error.
    if (pages < 0 || pages > kMaxPages) {
        NoteError("page count " + std::to_string(pages) + " is out of range");
        pages = pages < 0 ? 0 : kMaxPages;
    }
    // Replaces the whole list, so a second common record drops the page names set before it.
    font_.pages.assign(static_cast<size_t>(pages), std::string());
    font_.hasOutline = packed && outline_ != 0;
}

void CFontLoader::SetPage(int id, const std::string& fileName) {
    if (id < 0 || static_cast<size_t>(id) >= font_.pages.size()) {
        NoteError("page " + std::to_string(id) + " is not below the page count " + std::to_string(font_.pages.size()));
        return;
    }
    // The BMFont text and binary forms write their page paths with '\' throughout the folder.
    std::string folder = FontFolder();
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    font_.pages[static_cast<size_t>(id)] = folder + fileName;
}

void CFontLoader::AddChar(int32_t id, int x, int y, int width, int height, int xOffset, int yOffset, int xAdvance,
                          int page, int channel) {
    // Id -1 is the default character, where a later definition replaces an earlier one, unlike in
    // chars. Lower ids are dropped without an error.
    if (id < -1)
        return;
    SCharDescription c;
    c.x = static_cast<uint16_t>(x);
    c.y = static_cast<uint16_t>(y);
    c.width = static_cast<uint16_t>(width);
    c.height = static_cast<uint16_t>(height);
    c.xOffset = static_cast<int16_t>(xOffset);
    c.yOffset = static_cast<int16_t>(yOffset);
    c.xAdvance = static_cast<int16_t>(xAdvance);
    c.page = static_cast<uint16_t>(page);
    c.channelMask = ChannelMask(channel);
    if (id == -1)
        font_.defaultChar = c;
    else
        font_.chars.emplace(id, c);  // the first definition of an id stays
}

void CFontLoader::AddKerning(int32_t first, int32_t second, int amount) {
    // Kerning is kept only for first characters 0 to 255 that have already been added; other pairs
    // are dropped silently.
    if (first < 0 || first > 255)
        return;
    const auto found = font_.chars.find(first);
    if (found != font_.chars.end())
        found->second.kerning.push_back(SKerningPair{second, static_cast<int16_t>(amount)});
}

void CFontLoader::AddPageImage(int id, const std::string& path) {
    // The size before the push is the index the new image will get.
    latestImage_[id] = font_.pageImages.size();
    font_.pageImages.push_back(SPageImage{id, path});
}

bool CFontLoader::PlaceChar(SPlacedChar c, int page) {
    const auto found = latestImage_.find(page);
    if (found == latestImage_.end())
        return false;
    // The glyph stores the image's index, not the page id. If two images both use id 0, glyphs
    // placed before the second keep index 0 and those after it get 1.
    c.image = found->second;
    font_.placedChars.push_back(c);
    return true;
}

std::string CFontLoader::FontFolder(const char* separators) const {
    // Without a separator find_last_of returns npos, and adding 1 wraps it to 0, which gives the
    // empty folder.
    return fontFile_.substr(0, fontFile_.find_last_of(separators) + 1);
}

void CFontLoader::NoteError(const std::string& message) {
    if (!error_.empty())
        error_ += "; ";
    error_ += message;
}

} // namespace acGraphics
