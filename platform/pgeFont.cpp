/*
 * Loads bitmap fonts in several formats, then measures, wraps and draws text with them. The
 * constructor picks a loader by the file's first three bytes; the loading paths send page images
 * through LoadPage and glyphs through AddGlyph. offsetMetrics_ selects between two kinds of
 * spacing: offsets with an explicit advance, or the sprite's width with space before and after it.
 * Measuring and drawing must agree on that spacing, or aligned text shifts. Box text is wrapped by
 * putting newlines into it and then drawn by the ordinary Render.
 */
#include "platform/pgeFont.h"

#include "foundation/PathHelpers.h"
#include "foundation/TextConvert.h"
#include "foundation/WideFormat.h"
#include "host/fs/FileIO.h"
#include "host/fs/PathResolver.h"
#include "host/text/HexDigits.h"
#include "platform/FontLoaderBinaryFormat.h"
#include "platform/FontLoaderPgeFormat.h"
#include "platform/FontLoaderTextFormat.h"
#include "platform/FontLoaderXmlFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kFormatUnits = 2048;  // formatted texts keep at most 2,047 units
constexpr size_t kMaxPage = 0xFFFF;  // page ids are 16-bit in the BMFont text and binary forms too
// Sixteen pages of 4096 × 4096: beyond any real font, far below what a file naming page
// after page could otherwise make a font load.
constexpr size_t kDefaultPageBudget = size_t{16} * 4096 * 4096 * 4;

// Shared by PrintfBox and GetLineCount, so its capacity is reused across calls.
std::u16string& FormatBuffer() {
    // One buffer serves all fonts, so a text in it lasts only until the next formatting call.
    static std::u16string buffer;
    return buffer;
}

void FormatInto(std::u16string& out, const std::u16string& format, va_list args) {
    PelorinEngine::FormatWide(out, format, args, kFormatUnits - 1);
}

// Tells RenderBox where a line may break without a space. Both ends of a range belong to it.
bool IsCjk(char16_t c) {
    static const char16_t ranges[][2] = {
        {0x2E80, 0x2EFE}, {0x2F00, 0x2FDE}, {0x3000, 0x303E}, {0x3040, 0x309F}, {0x30A0, 0x30FF}, {0x3190, 0x319E},
        {0x31C0, 0x31EE}, {0x3400, 0x4DBE}, {0x4E00, 0x9FCE}, {0xAC00, 0xD7AE}, {0xF900, 0xFAFE}, {0xFF00, 0xFFEE},
    };
    for (const auto& range : ranges)
        if (c >= range[0] && c <= range[1])
            return true;
    return false;
}

// RenderBox allows no break after one of these, so an opening bracket or quote stays with the text
// it opens.
bool IsOpeningMark(char16_t c) {
    static constexpr std::u16string_view marks = u"\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u301A\u301D"
                                                 u"\uFF08\uFF3B\uFF5B";
    return marks.find(c) != std::u16string_view::npos;
}

// RenderBox allows no break between a CJK character and one of these, so closing brackets, full
// stops and small kana stay with the character before them.
bool IsClosingMark(char16_t c) {
    static constexpr std::u16string_view marks =
        u"\u2019\u201D\u2026\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u301B\u301C\u301E"
        u"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u309D\u309E"
        u"\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FB\u30FC\u30FD\u30FE"
        u"\uFF01\uFF09\uFF0C\uFF0D\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF64\uFF65";
    return marks.find(c) != std::u16string_view::npos;
}

bool IsAsciiBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The "%x" reading of a tag value: blanks, an optional "0x", then digits; false without any.
bool ReadHex(std::u16string_view text, size_t at, uint32_t* value) {
    while (at < text.size() && IsAsciiBlank(text[at]))
        ++at;
    // The prefix is skipped only when a hex digit follows it; otherwise the leading 0 is itself
    // read as the number.
    if (at + 2 < text.size() && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X') &&
        host::HexDigit(text[at + 2]) >= 0)
        at += 2;
    // 64 bits leave room for one more digit before the limit is applied, so a longer number such
    // as 123456789 settles at 0xFFFFFFFF instead of wrapping.
    uint64_t v = 0;
    const size_t start = at;
    for (; at < text.size() && host::HexDigit(text[at]) >= 0; ++at)
        v = std::min<uint64_t>(v * 16 + host::HexDigit(text[at]), 0xFFFFFFFFu);
    *value = static_cast<uint32_t>(v);
    return at > start;
}

// The position must not lie beyond the end of the text, where substr throws. A prefix cut short by
// the end compares unequal.
bool StartsWith(std::u16string_view text, size_t at, std::u16string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// One setting for all fonts; LoadPage compares it with the bytes its own font has taken.
size_t& PageBudgetSetting() {
    static size_t budget = kDefaultPageBudget;
    return budget;
}

} // namespace

// --- Loading ---------------------------------------------------------------------------

pgeFont::pgeFont(const char* filename, bool mipmap) : fileName_(filename ? filename : ""), mipmap_(mipmap) {
    std::string bytes;
    if (host::ReadWholeFile(host::ResolvePath(fileName_), bytes) == host::ReadStatus::Ok) {
        // A file shorter than three bytes gives a shorter start, which matches no signature and
        // goes to the text loader.
        const std::string_view start = std::string_view(bytes).substr(0, 3);
        acGraphics::SLoadedFont description;
        if (start == "BMF") {
            acGraphics::CFontLoaderBinaryFormat loader(bytes, description, fileName_);
            LoadBmFont(loader, description);
            return;
        }
        if (start != "<?x" && start != "[PG") {
            acGraphics::CFontLoaderTextFormat loader(bytes, description, fileName_);
            LoadBmFont(loader, description);
            return;
        }
        // An XML file that does not load falls through to LoadPgeFont, and so does a file that
        // could not be read, which is then tried again through the platform's resources.
        if (start == "<?x" && LoadXml())
            return;
    }
    LoadPgeFont();
}

pgeFont::~pgeFont() {
    // Pages that share an image have a single entry here, so its texture is freed once.
    for (const auto& page : loadedPages_)
        pge_->Texture_Free(page.second);
}

size_t pgeFont::PageBudget() { return PageBudgetSetting(); }

// Zero restores the default budget.
void pgeFont::SetPageBudgetForTests(size_t bytes) { PageBudgetSetting() = bytes ? bytes : kDefaultPageBudget; }

// Gives one texture per normalized path, so pages naming the same image share it and it counts
// once against the budget. The mipmap choice of the first request holds for later ones. Returns 0
// when the image does not load or does not fit the budget.
pgeTexture pgeFont::LoadPage(const std::string& path, bool mipmap) {
    const std::string key = PelorinEngine::NormalizeResourcePath(path);
    if (const auto found = loadedPages_.find(key); found != loadedPages_.end())
        return found->second;
    const pgeTexture texture = pge_->Texture_Load(path.c_str(), 0, mipmap);
    if (!texture)
        return 0;
    // The size is known only once the texture exists, so a page over the budget is loaded and then
    // freed again. A 1024 × 1024 page counts as 4 MiB, so the default budget of 1 GiB holds 256 of
    // them.
    const size_t bytes = static_cast<size_t>(pge_->Texture_GetWidth(texture, false)) *
                         static_cast<size_t>(pge_->Texture_GetHeight(texture, false)) * 4;
    if (pageBytes_ + bytes > PageBudget()) {
        pge_->System_Log("Font %s: page %s would take the font's pages past %zu MiB; it is not loaded.",
                         fileName_.c_str(), path.c_str(), PageBudget() >> 20);
        pge_->Texture_Free(texture);
        return 0;
    }
    pageBytes_ += bytes;
    loadedPages_.emplace(key, texture);
    return texture;
}

void pgeFont::LoadBmFont(acGraphics::CFontLoader& loader, acGraphics::SLoadedFont& description) {
    loader.Load();
    // An error is logged but does not end the loading: whatever the loader has put into the
    // description is still used.
    if (!loader.GetError().empty())
        pge_->System_Log("Font %s: %s.", fileName_.c_str(), loader.GetError().c_str());
    for (size_t id = 0; id < description.pages.size(); ++id) {
        const pgeTexture texture = LoadPage(description.pages[id], false);
        if (!texture)
            return;  // no glyphs when a page is missing
        SetPage(id, texture);
    }
    height_ = description.lineHeight * description.scale;
    for (const auto& [id, c] : description.chars) {
        CharData data;
        data.xOffset = c.xOffset;
        data.yOffset = c.yOffset;
        data.xAdvance = c.xAdvance;
        // A character naming a page outside the list gets texture 0 and is still added, so it
        // keeps its advance in the line.
        const pgeTexture texture = c.page < pages_.size() ? pages_[c.page] : 0;
        AddGlyph(static_cast<uint32_t>(id), texture, c.x, c.y, c.width, c.height, data);
    }
    offsetMetrics_ = true;
}

bool pgeFont::LoadXml() {
    acGraphics::SLoadedFont description;
    acGraphics::CFontLoaderXmlFormat loader(description, fileName_);
    std::vector<pgeTexture> textures;
    // Both steps must succeed before the metric members change, so the fallback after a failure
    // does not start with this format's spacing.
    if (!loader.Load() || !LoadPageImages(description, false, textures))
        return false;
    // Must be set before AddPlacedGlyphs, which reads it to choose the metrics it copies.
    offsetMetrics_ = true;
    extraAdvance_ = description.extraAdvance;
    extraLineGap_ = description.extraLineGap;
    AddPlacedGlyphs(description, textures);
    return true;
}

void pgeFont::LoadPgeFont() {
    uint32_t size = 0;
    void* loaded = pge_->Resource_Load(fileName_.c_str(), &size);
    if (!loaded)
        return;
    // Copied so that the resource can be released before the parsing starts.
    std::string text(static_cast<const char*>(loaded), size);
    pge_->Resource_Free(loaded);

    acGraphics::SLoadedFont description;
    acGraphics::CFontLoaderPgeFormat loader(std::move(text), description, fileName_);
    if (!loader.Load()) {
        pge_->System_Log("Font %s has incorrect format.", fileName_.c_str());
        return;
    }
    std::vector<pgeTexture> textures;
    // The glyphs on the pages before one that does not load stay.
    LoadPageImages(description, mipmap_, textures);
    AddPlacedGlyphs(description, textures);
}

bool pgeFont::LoadPageImages(const acGraphics::SLoadedFont& description, bool mipmap,
                             std::vector<pgeTexture>& textures) {
    // Adds one entry to textures per image, in order, even for an image it skips, because placed
    // characters refer to images by position and not by page id.
    for (const acGraphics::SPageImage& image : description.pageImages) {
        // The limit also bounds how far SetPage can grow its list.
        if (image.id < 0 || static_cast<size_t>(image.id) > kMaxPage) {
            pge_->System_Log("Font %s: page %d is out of range.", fileName_.c_str(), image.id);
            textures.push_back(0);
            continue;
        }
        const pgeTexture texture = LoadPage(image.path, mipmap);
        if (!texture)
            return false;
        SetPage(static_cast<size_t>(image.id), texture);
        textures.push_back(texture);
    }
    return true;
}

void pgeFont::AddPlacedGlyphs(const acGraphics::SLoadedFont& description, const std::vector<pgeTexture>& textures) {
    for (const acGraphics::SPlacedChar& c : description.placedChars) {
        // The first test drops characters on images after one that failed to load, the second
        // those on an image skipped for its page id.
        if (c.image >= textures.size() || !textures[c.image])
            continue;
        CharData data;
        if (offsetMetrics_) {
            data.width = c.width;
            data.height = c.height;
            data.xOffset = c.xOffset;
            data.yOffset = c.yOffset;
            data.xAdvance = c.xAdvance;
        } else {
            data.pre = c.pre;
            data.post = c.post;
        }
        AddGlyph(c.id, textures[c.image], c.x, c.y, c.width, c.height, data);
        // The tallest glyph sets the line height here: glyphs 18 and 24 high give 24.
        height_ = std::max(height_, c.height);
    }
}

// Ids may come in any order and with gaps; setting only id 3 makes four entries, the first three
// being 0.
void pgeFont::SetPage(size_t id, pgeTexture texture) {
    if (id >= pages_.size())
        pages_.resize(id + 1, 0);
    pages_[id] = texture;
}

void pgeFont::AddGlyph(uint32_t code, pgeTexture texture, float x, float y, float w, float h, CharData data) {
    data.sprite = std::make_shared<pgeSprite>(texture, x, y, w, h);
    data.sprite->SetZ(z_);
    data.sprite->SetBlendMode(blend_);
    auto glyph = std::make_shared<CharData>(std::move(data));
    // Low codes index a vector directly, while higher ones go to a map, so that a single huge code
    // does not stretch the vector. A repeated code replaces the earlier glyph.
    if (code <= 0xFFFE) {
        if (code >= glyphs_.size())
            glyphs_.resize(code + 1);
        glyphs_[code] = std::move(glyph);
    } else {
        highGlyphs_[code] = std::move(glyph);
    }
}

void pgeFont::ForEachGlyph(const std::function<void(CharData&)>& visit) {
    for (const auto& glyph : glyphs_)
        if (glyph)
            visit(*glyph);
    for (const auto& entry : highGlyphs_)
        visit(*entry.second);
}

// Null means no glyph, either because the code is a gap in the vector or because neither container
// has it.
const pgeFont::CharData* pgeFont::GetGlyph(uint32_t code) const {
    if (code < glyphs_.size())
        return glyphs_[code].get();
    const auto found = highGlyphs_.find(code);
    return found == highGlyphs_.end() ? nullptr : found->second.get();
}

void pgeFont::SetZ(float z) {
    z_ = z;
    ForEachGlyph([z](CharData& glyph) { glyph.sprite->SetZ(z); });
}

void pgeFont::SetBlendMode(int blend) {
    // Skipping the walk is correct because AddGlyph gives each new sprite the current blend mode.
    if (blend == blend_)
        return;
    blend_ = blend;
    ForEachGlyph([blend](CharData& glyph) { glyph.sprite->SetBlendMode(blend); });
}

// Converts a text on its first use and answers from the cache after that.
const std::u16string& pgeFont::GetWideText(std::string_view text) {
    const auto found = textCache_.find(text);
    if (found != textCache_.end())
        return found->second;
    return textCache_.emplace(std::string(text), PelorinEngine::Utf8ToWide(std::string(text))).first->second;
}

// --- Measuring -------------------------------------------------------------------------

const pgeFont::CharData* pgeFont::GlyphFor(char16_t c, char16_t* countsAs) const {
    *countsAs = c;
    // countsAs tells the caller which character's glyph it got. A space without a glyph is shown
    // as a question mark and so is not widened in justified text. The result is null only when the
    // question mark has no glyph either.
    if (const CharData* glyph = GetGlyph(c))
        return glyph;
    *countsAs = u'?';
    return GetGlyph(u'?');
}

// Unscaled, since Measure scales the finished sum. It has to match the pen movement in Render:
// width 10, space before 1, after 2 and tracking 0 give 13 in both.
float pgeFont::Advance(const CharData& glyph) const {
    if (offsetMetrics_)
        return extraAdvance_ + glyph.xAdvance + tracking_;
    return glyph.sprite->GetWidth() + glyph.pre + glyph.post + tracking_;
}

// Adds up advances line by line and keeps the widest. With allLines false it stops at the first
// newline, so a caller can pass the rest of a text and get the width of its current line.
float pgeFont::Measure(std::u16string_view text, bool allLines) const {
    float widest = 0.0f, line = 0.0f;
    bool inTag = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            widest = std::max(widest, line);
            if (!allLines)
                return widest * scale_ * proportion_;
            line = 0.0f;
            // Blank lines add no width, so a run of line ends is passed over at once.
            while (i + 1 < text.size() && (text[i + 1] == u'\n' || text[i + 1] == u'\r'))
                ++i;
        } else if (c == u'<') {
            // Nothing up to the closing bracket is counted, so colour tags do not widen a line.
            inTag = true;
        } else if (c == u'>') {
            inTag = false;
        } else if (!inTag) {
            char16_t countsAs;
            if (const CharData* glyph = GlyphFor(c, &countsAs))
                line += Advance(*glyph);
        }
    }
    return std::max(widest, line) * scale_ * proportion_;
}

float pgeFont::GetStringWidth(std::u16string_view text, bool multiline) {
    const float width = Measure(text, multiline);
    // With justification 200, a first line of 150 counts as 200 when a newline follows, because
    // JustifyExtra will stretch it. As the last line it stays 150 unless multiline is set.
    if (justification_ > width && (multiline || text.find(u'\n') != std::u16string_view::npos))
        return justification_;
    return width;
}

float pgeFont::GetStringWidthNarrow(const char* text) { return Measure(GetWideText(text ? text : ""), true); }

// --- Drawing ---------------------------------------------------------------------------

float pgeFont::LineStart(float x, int align, std::u16string_view rest) {
    // The rest may hold several lines, but only its first one is measured. Right alignment wins
    // when both bits are set.
    if (align & PGETEXT_RIGHT)
        return x - GetStringWidth(rest, false);
    // Half the width is truncated to keep the shift whole: a width of 101 moves the start by 50.
    if (align & PGETEXT_CENTER)
        return x - std::trunc(GetStringWidth(rest, false) * 0.5f);
    return x;
}

float pgeFont::JustifyExtra(std::u16string_view rest) const {
    const size_t newline = rest.find(u'\n');
    if (justification_ <= 0.0f || newline == std::u16string_view::npos)
        return 0.0f;
    // Only spaces before the newline count, and the last line, having no newline, has returned
    // already and is not stretched.
    const auto spaces = std::count(rest.begin(), rest.begin() + newline, u' ');
    if (spaces == 0)
        return 0.0f;
    // Halved because Render adds it before and after each space. For 200 with a line of 170 and 3
    // spaces it is 5, and 6 × 5 fills the missing 30. A line that is too wide gives a negative
    // value, which Render ignores.
    return (justification_ - Measure(rest, false)) / static_cast<float>(spaces) * 0.5f;
}

// Expects the position of an opening bracket. Applies the tag to color_ and returns the position
// after its closing bracket, or the end of the text if there is none. An unknown tag is skipped
// and keeps the current colour.
size_t pgeFont::ReadColourTag(std::u16string_view text, size_t at) {
    uint32_t value = color_;
    uint32_t read = 0;
    if (StartsWith(text, at, u"<color:") && ReadHex(text, at + 7, &read))
        value = read;
    if (StartsWith(text, at, u"</")) {
        // As "%6s" reads it: blanks skipped, then up to six non-blank units.
        size_t p = at + 2;
        while (p < text.size() && IsAsciiBlank(text[p]))
            ++p;
        size_t end = p;
        while (end < text.size() && end - p < 6 && !IsAsciiBlank(text[end]))
            ++end;
        if (text.substr(p, end - p) == u"color>")
            value = baseColor_;
    }
    // Tags change red, green and blue only: a base of 0x80FFFFFF with the tag value FF0000 gives
    // 0x80FF0000.
    color_ = (baseColor_ & 0xFF000000u) | (value & 0x00FFFFFFu);
    const size_t close = text.find(u'>', at);
    return close == std::u16string_view::npos ? text.size() : close + 1;
}

void pgeFont::Render(float x, float y, int align, const char* text) { Render(x, y, align, GetWideText(text ? text : "")); }

void pgeFont::Render(float x, float y, int align, std::u16string_view text) {
    const float horizontal = scale_ * proportion_;
    float pen = LineStart(x, align, text);
    float extra = JustifyExtra(text);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n') {
            // The line step must equal the one RenderBox uses for its total height. Start and
            // justification are then worked out afresh for the next line.
            y += (extraLineGap_ + height_) * spacing_ * scale_;
            pen = LineStart(x, align, text.substr(i + 1));
            extra = JustifyExtra(text.substr(i + 1));
            continue;
        }
        char16_t countsAs;
        const CharData* glyph = GlyphFor(c, &countsAs);
        if (!glyph)
            continue;
        if (c == u'<') {
            // One less, because the loop's own increment follows. The returned position is beyond
            // i, so this cannot go below it.
            i = ReadColourTag(text, i) - 1;
            continue;
        }
        const bool widened = extra > 0.0f && countsAs == u' ';
        if (widened)
            pen += extra;
        pgeSprite& sprite = *glyph->sprite;
        // A glyph's sprite is shared by all its uses, so the colour is set before each drawing.
        sprite.SetColor(color_);
        if (offsetMetrics_) {
            sprite.RenderEx(pen + glyph->xOffset * scale_, y + glyph->yOffset * scale_, rotation_, horizontal, scale_);
            pen += (extraAdvance_ + glyph->xAdvance + tracking_) * horizontal;
        } else {
            // The space before the glyph moves the pen ahead of the drawing, the rest after it;
            // together they make up the sum in Advance.
            pen += glyph->pre * horizontal;
            sprite.RenderEx(pen, y, rotation_, horizontal, scale_);
            pen += (sprite.GetWidth() + glyph->post + tracking_) * horizontal;
        }
        if (widened)
            pen += extra;
    }
}

// --- Formatted text --------------------------------------------------------------------

void pgeFont::Printf(float x, float y, int align, const char* format, ...) {
    char buffer[kFormatUnits];
    va_list args;
    va_start(args, format);
    // The limit counts bytes of the narrow text here, so text outside ASCII reaches it with fewer
    // characters.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Render(x, y, align, GetWideText(buffer));
}

void pgeFont::PrintfBoxImpl(float x, float y, float w, float h, int align, const char* format, ...) {
    std::u16string& text = FormatBuffer();
    va_list args;
    va_start(args, format);
    FormatInto(text, GetWideText(format ? format : ""), args);
    va_end(args);
    RenderBox(x, y, w, h, align, text);
}

// Copies the text into out with newlines put in where the next word would pass the width w, then
// draws the result as one text aligned within the box.
void pgeFont::RenderBox(float x, float y, float w, float h, int align, const std::u16string& text) {
    const size_t n = text.size();
    // breakAfter[i]: a line may end after unit i.
    std::vector<bool> breakAfter(n, false);
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        breakAfter[i] = c == u' ' || (IsCjk(c) && !IsOpeningMark(c) && i + 1 < n && !IsClosingMark(text[i + 1]));
    }
    const auto endsRun = [&](size_t i) { return breakAfter[i] || text[i] == u'\n'; };

    std::u16string out;
    out.reserve(n + 16);
    size_t lineStart = 0, breaks = 0;
    for (size_t pos = 0;;) {
        size_t r = pos;
        while (r < n && !endsRun(r))
            ++r;
        out.append(text, pos, r - pos);
        if (r == n)
            break;
        out.push_back(text[r]);
        size_t wordEnd = r + 1;
        while (wordEnd < n && !endsRun(wordEnd))
            ++wordEnd;
        // Takes in the unit that ends the run. A CJK character is its own run end, so without this
        // its width would be missing from the measurement.
        if (wordEnd < n)
            ++wordEnd;
        const bool tooWide = w < GetStringWidth(std::u16string_view(text).substr(lineStart, wordEnd - lineStart), true);
        // A newline of the text is a break already: a word too wide after it adds no empty line.
        if (tooWide && text[r] != u'\n') {
            // A space gives way to the newline, while a CJK character must stay, so the newline is
            // added after it.
            if (text[r] == u' ')
                out.back() = u'\n';
            else
                out.push_back(u'\n');
            lineStart = r + 1;
            ++breaks;
        } else if (text[r] == u'\n') {
            lineStart = r + 1;
            ++breaks;
        }
        pos = r + 1;
    }

    // Two breaks make three lines. At 20 per line that is 60, so in a box 100 high, bottom
    // alignment starts 40 below y and middle alignment 20.
    const float total = (extraLineGap_ + height_) * spacing_ * scale_ * static_cast<float>(breaks + 1);
    // Render aligns around the x it is given, so the anchor is the right edge, the middle or the
    // left edge of the box.
    const float anchorX = (align & PGETEXT_RIGHT) ? x + w : (align & PGETEXT_CENTER) ? x + w * 0.5f : x;
    float anchorY = y;
    if ((align & PGETEXT_VERTMASK) == PGETEXT_BOTTOM)
        anchorY = y + (h - total);
    else if ((align & PGETEXT_VERTMASK) == PGETEXT_MIDDLE)
        anchorY = y + (h - total) * 0.5f;
    Render(anchorX, anchorY, align, out);
}

int pgeFont::GetLineCountImpl(float width, const char* format, ...) {
    std::u16string& text = FormatBuffer();
    va_list args;
    va_start(args, format);
    FormatInto(text, GetWideText(format ? format : ""), args);
    va_end(args);
    return CountLines(width, text);
}

// Breaks at spaces and newlines only, and writes its breaks into the text, which therefore must be
// a scratch copy. With one unit per character and width 5, "aa bb cc" breaks before cc and gives
// 2.
int pgeFont::CountLines(float width, std::u16string& text) {
    const size_t n = text.size();
    // previous is the last separator passed, the place where the line can still be broken.
    size_t lineStart = 0, previous = std::u16string::npos;
    int count = 0;
    for (size_t pos = 0;;) {
        size_t end = pos;
        while (end < n && text[end] != u' ' && text[end] != u'\n')
            ++end;
        bool broken = false;
        if (width < GetStringWidth(std::u16string_view(text).substr(lineStart, end - lineStart), true)) {
            // A word too wide even alone on its line cannot be split, so the line ends after it.
            if (pos == lineStart && end < n) {
                text[end] = u'\n';
                lineStart = end + 1;
                ++count;
                broken = true;
            } else if (pos != lineStart && previous != std::u16string::npos) {
                // The word no longer fits behind others: the separator before it becomes the break
                // and the new line starts with this word.
                text[previous] = u'\n';
                lineStart = pos;
                ++count;
            }
        }
        if (end == n)
            return count + 1;
        // broken keeps a newline that has just ended an overlong word from being counted twice.
        if (!broken && text[end] == u'\n') {
            ++count;
            lineStart = end + 1;
        } else {
            previous = end;
        }
        pos = end + 1;
    }
}
