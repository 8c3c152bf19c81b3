#pragma once
// Bitmap text over page textures, read from "[PGEFONT]", BMFont text, BMFont binary or
// BMFont XML files. Draws UTF-8 and UTF-16 text with alignment, scale, proportion,
// rotation, tracking, line spacing, justification and "<color:RRGGBB>" tags; measures and
// word-wraps text (with CJK line breaking).

#include "platform/PGE.h"
#include "platform/PgeReference.h"
#include "platform/pgeSprite.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace acGraphics {
class CFontLoader;
struct SLoadedFont;
}

// Alignment word: bits 0-1 horizontal, bits 2-3 vertical (boxes only).
constexpr int PGETEXT_LEFT = 0;
constexpr int PGETEXT_RIGHT = 1;
constexpr int PGETEXT_CENTER = 2;
constexpr int PGETEXT_HORZMASK = 3;
constexpr int PGETEXT_TOP = 0;
constexpr int PGETEXT_BOTTOM = 4;
constexpr int PGETEXT_MIDDLE = 8;
constexpr int PGETEXT_VERTMASK = 12;

class pgeFont {
public:
    struct CharData {
        std::shared_ptr<pgeSprite> sprite;
        float pre = 0.0f, post = 0.0f;        // pre/post metrics
        float width = 0.0f, height = 0.0f;    // XML fonts only; not used in drawing
        float xOffset = 0.0f, yOffset = 0.0f, xAdvance = 0.0f;  // offset metrics
    };

    // Never fails: a file that cannot be read gives a font without glyphs.
    pgeFont(const char* filename, bool mipmap = false);
    virtual ~pgeFont();
    pgeFont(const pgeFont&) = delete;
    pgeFont& operator=(const pgeFont&) = delete;

    virtual void Render(float x, float y, int align, const char* text);
    virtual void Render(float x, float y, int align, std::u16string_view text);
    // Multi-line: the widest line; otherwise the first. A justification width above the
    // result replaces it when multi-line or when the text has a newline.
    virtual float GetStringWidth(std::u16string_view text, bool multiline = true);
    // The widest line; the justification width is not applied.
    float GetStringWidthNarrow(const char* text);

    // The text is a printf format; draw plain text with the format "%s".
    void Printf(float x, float y, int align, const char* format, ...) __attribute__((format(printf, 5, 6)));
    // The format is widened first, so "%s" takes a UTF-16 string (GetWideText(text).c_str());
    // plain text goes in as that argument, never as the format. Narrow text among the
    // arguments does not compile: C varargs would read it as UTF-16.
    template <class... Args>
    void PrintfBox(float x, float y, float w, float h, int align, const char* format, const Args&... args) {
        static_assert(!(kNarrowText<Args> || ...), "%s takes UTF-16 text here");
        PrintfBoxImpl(x, y, w, h, align, format, args...);
    }
    template <class... Args>
    int GetLineCount(float width, const char* format, const Args&... args) {
        static_assert(!(kNarrowText<Args> || ...), "%s takes UTF-16 text here");
        return GetLineCountImpl(width, format, args...);
    }

    // The UTF-16 form of a UTF-8 text, converted once per distinct text and kept.
    const std::u16string& GetWideText(std::string_view text);

    void SetZ(float z);
    float GetZ() const { return z_; }
    void SetBlendMode(int blend);
    int GetBlendMode() const { return blend_; }

    // Sets the drawing colour and the base colour that "</color>" restores.
    void SetColor(uint32_t color) { color_ = baseColor_ = color; }
    uint32_t GetColor() const { return color_; }
    uint32_t GetBaseColor() const { return baseColor_; }
    void SetScale(float scale) { scale_ = scale; }
    float GetScale() const { return scale_; }
    void SetProportion(float proportion) { proportion_ = proportion; }
    float GetProportion() const { return proportion_; }
    void SetRotation(float radians) { rotation_ = radians; }
    float GetRotation() const { return rotation_; }
    void SetTracking(float tracking) { tracking_ = tracking; }
    float GetTracking() const { return tracking_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    float GetSpacing() const { return spacing_; }
    void SetJustificationWidth(float width) { justification_ = width; }
    float GetJustificationWidth() const { return justification_; }
    float GetHeight() const { return height_; }

    // What the file gave: the glyph of a code (null when none), the page textures, the
    // metrics kind and the XML spacing.
    const CharData* GetGlyph(uint32_t code) const;
    const std::vector<pgeTexture>& GetPages() const { return pages_; }
    bool UsesOffsetMetrics() const { return offsetMetrics_; }
    float GetExtraAdvance() const { return extraAdvance_; }
    float GetExtraLineGap() const { return extraLineGap_; }
    const std::string& GetFileName() const { return fileName_; }

    // What the page textures of one font may take together, in bytes of 32-bit pixels.
    static size_t PageBudget();
    // Test seam: another budget; 0 restores the normal one.
    static void SetPageBudgetForTests(size_t bytes);

private:
    template <class T>
    static constexpr bool kNarrowText = std::is_same_v<std::decay_t<T>, char*> ||
                                        std::is_same_v<std::decay_t<T>, const char*> ||
                                        std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>;
    void PrintfBoxImpl(float x, float y, float w, float h, int align, const char* format, ...);
    int GetLineCountImpl(float width, const char* format, ...);

    // Runs the loader, then loads its pages and makes its glyphs.
    void LoadBmFont(acGraphics::CFontLoader& loader, acGraphics::SLoadedFont& description);
    // False when the file is not XML or a page does not load: the font then has no glyphs.
    bool LoadXml();
    void LoadPgeFont();
    // The XML and "[PGEFONT]" page images in file order, one texture each (0 for an id out
    // of range); false at the first that does not load.
    bool LoadPageImages(const acGraphics::SLoadedFont& description, bool mipmap, std::vector<pgeTexture>& textures);
    // Glyphs on pages that did not load are skipped; the font's metrics kind says which
    // metrics the glyphs keep.
    void AddPlacedGlyphs(const acGraphics::SLoadedFont& description, const std::vector<pgeTexture>& textures);
    // The texture of a page image. Pages naming one file share its texture, and all a font
    // loads stays within kPageBudget bytes; 0 when the image does not load or would pass it.
    pgeTexture LoadPage(const std::string& path, bool mipmap);
    // Stores a page texture. Glyphs made before may still draw with a texture it replaces,
    // so every loaded texture stays until the destructor.
    void SetPage(size_t id, pgeTexture texture);
    void AddGlyph(uint32_t code, pgeTexture texture, float x, float y, float w, float h, CharData data);
    void ForEachGlyph(const std::function<void(CharData&)>& visit);

    // The glyph drawn for c: its own, else '?'; `countsAs` becomes the code it stands for.
    const CharData* GlyphFor(char16_t c, char16_t* countsAs) const;
    float Advance(const CharData& glyph) const;
    float Measure(std::u16string_view text, bool allLines) const;
    float LineStart(float x, int align, std::u16string_view rest);
    float JustifyExtra(std::u16string_view rest) const;
    // Applies the tag at `at` (a '<') and answers where drawing resumes.
    size_t ReadColourTag(std::u16string_view text, size_t at);
    void RenderBox(float x, float y, float w, float h, int align, const std::u16string& text);
    int CountLines(float width, std::u16string& text);

    PgeReference pge_;
    std::string fileName_;
    std::vector<pgeTexture> pages_;
    // Every texture this font loaded, once each, under its page image's resource key.
    std::unordered_map<std::string, pgeTexture> loadedPages_;
    size_t pageBytes_ = 0;
    std::vector<std::shared_ptr<CharData>> glyphs_;
    std::map<uint32_t, std::shared_ptr<CharData>> highGlyphs_;
    float height_ = 0.0f;
    float scale_ = 1.0f;
    float proportion_ = 1.0f;
    float rotation_ = 0.0f;
    float tracking_ = 0.0f;
    float spacing_ = 1.0f;
    float justification_ = 0.0f;
    float extraAdvance_ = 0.0f;
    float extraLineGap_ = 0.0f;
    uint32_t color_ = 0xFFFFFFFF;
    uint32_t baseColor_ = 0xFFFFFFFF;
    float z_ = 0.5f;
    int blend_ = BLEND_DEFAULT;
    bool offsetMetrics_ = false;
    bool mipmap_ = false;
    std::map<std::string, std::u16string, std::less<>> textCache_;
};
