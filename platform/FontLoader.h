#pragma once
// Readers of the BMFont text and binary files. They fill a description that the font turns
// into page textures and glyphs; the XML and "[PGEFONT]" forms are read by the font itself.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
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

struct SLoadedFont {
    uint16_t lineHeight = 0;
    uint16_t base = 0;
    uint16_t scaleWidth = 0, scaleHeight = 0;
    SCharDescription defaultChar;  // the character with id -1
    bool hasOutline = false;
    float scale = 1.0f;
    std::map<int32_t, SCharDescription> chars;
    std::vector<std::string> pages;  // page image paths by page id; empty = not named
};

class CFontLoader {
public:
    // Takes over the open file, which is closed when the loader goes.
    CFontLoader(std::FILE* file, SLoadedFont& font, const std::string& fontFile);
    virtual ~CFontLoader() = default;
    CFontLoader(const CFontLoader&) = delete;
    CFontLoader& operator=(const CFontLoader&) = delete;

    // 0 on success, -1 on a format error; the description keeps what was read before it.
    virtual int Load() = 0;

    // What was wrong with the file (also entries skipped on a success); empty when nothing.
    const std::string& GetError() const { return error_; }

    // A decimal integer as strtol reads it (blanks and a sign first, up to the first
    // non-digit, 0 without digits), held within the int range.
    static int ParseInt(const std::string& text);

protected:
    void SetCommon(int lineHeight, int base, int scaleWidth, int scaleHeight, int pages, bool packed);
    // Ids outside the page list are skipped: the list is sized by the common data.
    void SetPage(int id, const std::string& fileName);
    void AddChar(int32_t id, int x, int y, int width, int height, int xOffset, int yOffset, int xAdvance,
                 int page, int channel);
    void AddKerning(int32_t first, int32_t second, int amount);
    void NoteError(const std::string& message);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    SLoadedFont& font_;
    std::string fontFile_;
    int outline_ = 0;

private:
    std::string error_;
};

} // namespace acGraphics
