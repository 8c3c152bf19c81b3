/*
 * Draws the list box's items as centred rows and marks the selected one with its own font and a
 * sprite. The setters look fonts up and copy the sprite ahead of time, and Render then uses what
 * they stored. Render lays out the rows and passes the selected one to RenderSelected. Both change
 * the colour and scale of font objects that others may use too, so a FontStateKeeper puts the old
 * state back on every way out.
 */
#include "EntityManager/Entity/GUI/ListboxEntityEx.h"

#include "EntityManager/EntityManager.h"
#include "foundation/LogWriter.h"
#include "foundation/StringHelpers.h"
#include "platform/pgeFont.h"
#include "platform/pgeSprite.h"

namespace PelorinEngine {
namespace {

// The colour with its alpha scaled by the opacity, truncated; opacities outside 0..1 (and
// NaN) stay within 0..255 instead of overflowing the conversion.
std::uint32_t WithOpacity(std::uint32_t color, float opacity) {
    // The top byte is alpha: 0x64646464 at opacity 0.5 gives 100 * 0.5 = 50, so the result is
    // 0x32646464.
    const float alpha = static_cast<float>(color >> 24) * opacity;
    const std::uint32_t a = !(alpha > 0.0f) ? 0u : alpha >= 255.0f ? 255u : static_cast<std::uint32_t>(alpha);
    return a << 24 | (color & 0xFFFFFFu);
}

// A font's colour and scale, put back when the drawing that changed them ends.
class FontStateKeeper {
public:
    explicit FontStateKeeper(pgeFont& font) : font_(font), color_(font.GetColor()), scale_(font.GetScale()) {}
    ~FontStateKeeper() { Restore(); }
    FontStateKeeper(const FontStateKeeper&) = delete;
    FontStateKeeper& operator=(const FontStateKeeper&) = delete;

    void Restore() {
        font_.SetColor(color_);
        font_.SetScale(scale_);
    }

private:
    pgeFont& font_;
    std::uint32_t color_;
    float scale_;
};

} // namespace

CListboxEntityEx::CListboxEntityEx(const std::string& name, CListboxListener* listener)
    : CListboxEntity(name, listener) {
    SetSelectionColor(0xFFFFFFFF);
    // Only the item font is looked up here; the selection font stays unset, so the selected row
    // uses the item font until a setter changes that.
    itemFont_ = CResourceManager::GetInstance().GetFont(GetFontName());
}

CListboxEntityEx::~CListboxEntityEx() = default;

CListboxEntityEx* CListboxEntityEx::Create(const std::string& name, CListboxListener* listener) {
    return EntityManager::Require().Create<CListboxEntityEx>(name, listener);
}

void CListboxEntityEx::SetFont(const std::string& fontName) {
    SetFontName(fontName);
    itemFont_ = CResourceManager::GetInstance().GetFont(fontName);
    // This replaces any selection font chosen earlier, so a different one has to be set after
    // SetFont.
    SetSelectFont(fontName);
}

void CListboxEntityEx::SetSelectFont(const std::string& fontName) {
    selectFontName_ = fontName;
    selectFont_ = fontName.empty() ? CResourceManager::FontPointer()
                                   : CResourceManager::GetInstance().GetFont(fontName);
}

void CListboxEntityEx::SetSelectSprite(const pgeSprite* sprite) {
    if (!sprite) {
        CLogWriter::GetInstance().Warning("List box '" + GetName() +
                                          "': no selection sprite given (nil), the selection sprite stays");
        return;
    }
    // RenderSelected recolours the sprite on each draw; working on a copy keeps that from changing
    // the script's sprite.
    selectSprite_ = std::make_shared<pgeSprite>(*sprite);
}

void CListboxEntityEx::SetColor(const std::string& hex) { textColor_ = HexStringToInt(hex); }

void CListboxEntityEx::Render() {
    pgeFont* font = itemFont_.Get();
    const std::vector<Item>& items = GetItems();
    if (items.empty() || !font)
        return;
    const float scale = GetScale();
    const float opacity = GetScrOpacity();
    const float step = GetLineHeight() * scale;
    // Rows without height fit nowhere.
    if (!(step > 0.0f))
        return;
    const float height = GetBottom() - GetTop();
    const float rowsThatFit = height / step;
    const float x = GetScrX();
    // RowAt counts rows from GetTop instead, so drawn and clicked rows line up while the rectangle
    // is centred on the screen position.
    const float firstTop = GetScrY() - height * 0.5f;

    const FontStateKeeper keep(*font);
    font->SetColor(WithOpacity(textColor_, opacity));
    font->SetScale(scale);
    const int selected = GetSelectedPos();
    // A height of 110 with a step of 25 gives 4.4, so at most four rows are drawn. The comparison
    // is strict: a row ending exactly on the lower border is left out.
    for (std::size_t i = 0; i < items.size() && static_cast<float>(i + 1) < rowsThatFit; ++i) {
        const float rowTop = firstTop + static_cast<float>(i) * step;
        const float textY = rowTop + textOffsetY_ * scale;
        // With nothing selected the position is -1, which matches no row.
        if (static_cast<int>(i) == selected)
            RenderSelected(*font, items[i].text, x, rowTop, textY, scale, opacity);
        else
            font->Render(x, textY, PGETEXT_CENTER, items[i].text.c_str());
    }
}

void CListboxEntityEx::RenderSelected(pgeFont& itemFont, const std::string& text, float x, float rowTop, float textY,
                                      float scale, float opacity) {
    // A missing selection font falls back to the item font.
    pgeFont* font = selectFont_.Get();
    if (!font)
        font = &itemFont;
    // When this is the item font, the state kept is the colour and scale Render has just set, so
    // the rows after this one draw correctly again.
    FontStateKeeper keep(*font);
    font->SetColor(WithOpacity(0xFFFFFFFF, opacity));
    font->SetScale(scale);
    if (!selectionUnderText_)
        font->Render(x, textY, PGETEXT_CENTER, text.c_str());
    // Needed before the later text draw; the destructor restoring the same values a second time
    // changes nothing.
    keep.Restore();
    if (selectSprite_) {
        selectSprite_->SetColor(WithOpacity(GetSelectionColor(), opacity));
        // The sprite is placed at the middle of the row: a row top of 100 with line height 40 and
        // scale 1 gives 120. The text offset does not move it.
        selectSprite_->RenderEx(x, rowTop + 0.5f * GetLineHeight() * scale, 0.0f, 1.0f, scale);
    }
    // Over the sprite, in the font's own colour and scale: they were put back above.
    if (selectionUnderText_)
        font->Render(x, textY, PGETEXT_CENTER, text.c_str());
}

} // namespace PelorinEngine
