#pragma once
// Readers of the font files: BMFont text, binary and XML, and "[PGEFONT]". They fill a
// description that the font turns into page textures and glyphs.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace acGraphics {

struct SKerningPair {
    int32_t second = 0;
    int16_t amount = 0;
};

struct SCharDescription {
    uint16_t x = 0, y = 0, width = 0, height = 0;
    int16_t xOffset = 0, yOffset = 0, xAdvance = 0;
    uint16_t page = 0;
    uint32_t channelMask = 0;
    std::vector<SKerningPair> kerning;  // read, never applied
};

// A page image of the XML and "[PGEFONT]" forms, in file order. These forms name pages as
// they go: a later image with the same id replaces the page for the glyphs after it.
struct SPageImage {
    int id = 0;
    std::string path;
};

// A glyph of the XML and "[PGEFONT]" forms, on the page image named last before it.
struct SPlacedChar {
    uint32_t id = 0;
    size_t image = 0;  // index into SLoadedFont::pageImages
    float x = 0, y = 0, width = 0, height = 0;
    float xOffset = 0, yOffset = 0, xAdvance = 0;  // XML
    float pre = 0, post = 0;                       // "[PGEFONT]"
};

struct SLoadedFont {
    uint16_t lineHeight = 0;
    uint16_t base = 0;
    uint16_t scaleWidth = 0, scaleHeight = 0;
    SCharDescription defaultChar;  // the character with id -1
    bool hasOutline = false;
    float scale = 1.0f;
    std::map<int32_t, SCharDescription> chars;
    std::vector<std::string> pages;  // page image paths by page id; empty = not named

    // The XML and "[PGEFONT]" forms: glyphs in file order, and the XML extra spacing.
    std::vector<SPageImage> pageImages;
    std::vector<SPlacedChar> placedChars;
    float extraAdvance = 0.0f, extraLineGap = 0.0f;
};

class CFontLoader {
public:
    // Reads the file's bytes, which must outlive the loader.
    CFontLoader(std::string_view bytes, SLoadedFont& font, const std::string& fontFile);
    // For a form that is read some other way than from the file's bytes.
    CFontLoader(SLoadedFont& font, const std::string& fontFile);
    virtual ~CFontLoader() = default;
    CFontLoader(const CFontLoader&) = delete;
    CFontLoader& operator=(const CFontLoader&) = delete;

    // False on a format error; the description keeps what was read before it.
    virtual bool Load() = 0;

    // What was wrong with the file (also entries skipped on a success); empty when nothing.
    const std::string& GetError() const { return error_; }

    // A decimal integer as strtol reads it (blanks and a sign first, up to the first
    // non-digit, 0 without digits), held within the int range.
    static int ParseInt(const std::string& text);

protected:
    // The next `count` bytes of the file, fewer when it ends first.
    std::string_view Take(size_t count);
    // The bytes before the next `delimiter`, which is passed over; false when the file
    // ends without one (the rest is then taken).
    bool TakeUntil(char delimiter, std::string_view& taken);
    size_t BytesLeft() const { return bytes_.size() - at_; }

    void SetCommon(int lineHeight, int base, int scaleWidth, int scaleHeight, int pages, bool packed);
    // Ids outside the page list are skipped: the list is sized by the common data.
    void SetPage(int id, const std::string& fileName);
    void AddChar(int32_t id, int x, int y, int width, int height, int xOffset, int yOffset, int xAdvance,
                 int page, int channel);
    void AddKerning(int32_t first, int32_t second, int amount);
    void NoteError(const std::string& message);
    // Names the next page image of the XML and "[PGEFONT]" forms.
    void AddPageImage(int id, const std::string& path);
    // Puts the glyph on the page image named last with that id; false when none is yet.
    bool PlaceChar(SPlacedChar c, int page);
    // The font file's name up to and including its last separator (any of `separators`):
    // the folder its pages are named in; empty for a bare name.
    std::string FontFolder(const char* separators = "\\/") const;

    SLoadedFont& font_;
    std::string fontFile_;
    int outline_ = 0;

private:
    std::string_view bytes_;
    size_t at_ = 0;
    std::string error_;
    std::map<int, size_t> latestImage_;  // page id -> its last image so far
};

} // namespace acGraphics
