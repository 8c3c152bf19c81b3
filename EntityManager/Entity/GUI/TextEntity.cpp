/*
 * Draws and measures a text with a font borrowed from the resource manager. Drawing and most
 * measuring first put the entity's scale, tracking and spacing on the font through a scoped
 * helper, which restores the font's own settings on the way out. Changes of text, border or the
 * auto-scale switch run the fitting step, which lowers the text scale until the text suits its
 * border. The factories at the end build an entity, set its font and then its text, and hand it to
 * the entity manager.
 */
#include "EntityManager/Entity/GUI/TextEntity.h"

#include "EntityManager/Entity/GUI/Opacity.h"
#include "EntityManager/Entity/GUI/TextPaging.h"
#include "EntityManager/EntityManager.h"
#include "foundation/StringHelpers.h"
#include "foundation/StringTable.h"
#include "platform/PGEHost.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace PelorinEngine {

// Lends the font to one entity for the length of a scope. Several texts may use the same font
// object, so whatever is changed on it has to be undone before the method returns, on early exits
// too. Justification width and rotation are saved here but not changed, so that users of the scope
// may set them freely.
class CTextEntity::FontUse {
public:
    // The measuring set-up: the font's scale times the screen scale and the text scale, and
    // the tracking and spacing overrides where set.
    FontUse(const CTextEntity& entity, pgeFont& font)
        : font_(font),
          scale_(font.GetScale()),
          tracking_(font.GetTracking()),
          spacing_(font.GetSpacing()),
          justification_(font.GetJustificationWidth()),
          rotation_(font.GetRotation()),
          colour_(font.GetColor()),
          blend_(font.GetBlendMode()) {
        // A font scale of 0.5, a screen scale of 2 and a text scale of 0.8 give 0.8. Two of these
        // scopes alive on one font would multiply the factors twice.
        font.SetScale(scale_ * entity.GetScrScale() * entity.textScale_);
        if (entity.hasTrackingOverride_)
            font.SetTracking(entity.trackingOverride_);
        if (entity.hasSpacingOverride_)
            font.SetSpacing(entity.spacingOverride_);
    }
    ~FontUse() {
        if (tinted_) {
            font_.SetBlendMode(blend_);
            font_.SetColor(colour_);
        }
        font_.SetScale(scale_);
        font_.SetTracking(tracking_);
        font_.SetSpacing(spacing_);
        font_.SetJustificationWidth(justification_);
        font_.SetRotation(rotation_);
    }
    FontUse(const FontUse&) = delete;
    FontUse& operator=(const FontUse&) = delete;

    // Drawing only; measuring leaves the colour alone, since restoring it also resets the
    // font's base colour.
    void Tint(std::uint32_t colour, int blend) {
        tinted_ = true;
        font_.SetColor(colour);
        font_.SetBlendMode(blend);
    }
    // The font's own scale from before this scope, which ApplyAutoScale needs to divide it out of
    // its result.
    float SavedScale() const { return scale_; }

private:
    pgeFont& font_;
    float scale_, tracking_, spacing_, justification_, rotation_;
    std::uint32_t colour_;
    int blend_;
    bool tinted_ = false;
};

CTextEntity::CTextEntity(const std::string& name) { SetName(name); }

CTextEntity::~CTextEntity() = default;

void CTextEntity::Render() {
    pgeFont* font = GetFont();
    const float opacity = GetScrOpacity();
    if (text_.empty() || !font || opacity == 0.0f)
        return;
    PGE* pge = pgeInstance();

    // Declared outside the block below, so the font is restored only after the drawing is done.
    FontUse use(*this, *font);
    if (alignment_ & kJustify)
        font->SetJustificationWidth(borderWidth_ * GetScrScaleX());
    use.Tint(WithOpacity(currentColor_, opacity), blendMode_);

    float x = GetScrX(), y = GetScrY();
    const float angle = GetScrAngle();
    // Without a platform object the text is drawn unrotated at its screen position.
    const bool rotated = angle != 0.0f && pge;
    {
        // The inner block ends the clip scope before the transform is reset.
        const CClipScope clip = ApplyClipping();
        if (rotated) {
            // The text turns about its screen position.
            pge->Gfx_SetTransform(0.0f, 0.0f, x, y, -angle, 1.0f, 1.0f);
            // The transform already moves the origin to the text's position, so adding it again
            // would shift the text twice.
            x = y = 0.0f;
        }
        const float lineHeight = font->GetHeight() * font->GetScale();
        if (!HasBorder()) {
            const bool middle = (alignment_ & PGETEXT_VERTMASK) == PGETEXT_MIDDLE;
            // Middle alignment lifts the start by half of the whole text: with y 100 and three
            // lines of 20, the y passed on is 100 - 30 = 70. Other alignments lift it by half of
            // one line, to 90.
            const float lines = middle ? static_cast<float>(CountTextLines(text_)) : 1.0f;
            font->Printf(x, y - lineHeight * lines * 0.5f, alignment_, "%s", text_.c_str());
        } else {
            const float w = borderWidth_ * GetScrScaleX();
            const float h = borderHeight_ * GetScrScaleY();
            // With the centre flag x is the middle of the box, so x 300 and a width of 200 give a
            // left edge of 200; otherwise x is the left edge itself.
            const float left = (alignment_ & PGETEXT_CENTER) ? x - w * 0.5f : x;
            // Cut to a whole coordinate: y 100 with a line height of 25 gives 87.5 and then 87.
            const float top = std::trunc(y - lineHeight * 0.5f);
            font->PrintfBox(left, top, w, h, alignment_, "%s", font->GetWideText(text_).c_str());
        }
    }
    // Runs under the same condition as the call that set the transform, so the rotation does not
    // carry over to later drawing.
    if (rotated)
        pge->Gfx_SetTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

void CTextEntity::OnMouseOver(bool entered) {
    // While paused, the colour stays as it was, and a hover change told in that time is not made
    // up for here.
    if (!IsPaused())
        currentColor_ = entered ? highlightColor_ : normalColor_;
}

void CTextEntity::SetFont(const std::string& fontName) {
    font_ = CResourceManager::GetInstance().GetFont(fontName);
    // Replaces all three colours, so a colour set earlier is lost; call SetColor and
    // SetHighlightColor after this. An unavailable font leaves them alone.
    if (const pgeFont* font = GetFont())
        normalColor_ = highlightColor_ = currentColor_ = font->GetColor();
}

void CTextEntity::SetFontForFactory(const std::string& fontName) {
    font_ = CResourceManager::GetInstance().GetFont(fontName);
    // Unlike SetFont, this leaves the highlight and current colours as they were; the font's
    // colour is shown once OnMouseOver(false) or SetColor changes the current one.
    if (const pgeFont* font = GetFont())
        normalColor_ = font->GetColor();
}

pgeFont* CTextEntity::GetFont() const { return font_.Get(); }

void CTextEntity::SetText(const std::string& text) {
    text_ = text;
    ApplyAutoScale();
}

void CTextEntity::EnableClipping(float x, float y, float w, float h) {
    // The rectangle is given relative to the parent and converted once, here: a parent at (50, 20)
    // with x 10 and y 5 gives (60, 25).
    const CEntity* parent = GetParent();
    const float px = parent ? parent->GetScrX() : 0.0f;
    const float py = parent ? parent->GetScrY() : 0.0f;
    SetClippingRect(px + x, py + y, w, h);
}

float CTextEntity::GetHeight() const {
    const pgeFont* font = GetFont();
    return font ? GetScrScale() * font->GetHeight() : 0.0f;
}

float CTextEntity::GetTextHeight() const {
    pgeFont* font = GetFont();
    if (!font)
        return 0.0f;
    const FontUse use(*this, *font);
    // Lines are counted after wrapping at the border's screen width. Three lines with height 20,
    // scale 1 and spacing 1.2 give 72.
    const int lines = font->GetLineCount(borderWidth_ * GetScrScaleX(), "%s", font->GetWideText(text_).c_str());
    return font->GetHeight() * font->GetScale() * font->GetSpacing() * static_cast<float>(lines);
}

float CTextEntity::GetWidth() const {
    pgeFont* font = GetFont();
    if (!font)
        return 0.0f;
    const FontUse use(*this, *font);
    font->SetRotation(GetScrAngle());
    return HasBorder() ? borderWidth_ : font->GetStringWidthNarrow(text_.c_str());
}

float CTextEntity::GetWidth(const std::string& text) const {
    pgeFont* font = GetFont();
    if (!font)
        return 0.0f;
    const FontUse use(*this, *font);
    return GetScrScale() * font->GetStringWidthNarrow(text.c_str());
}

void CTextEntity::SetTracking(float tracking) {
    // A separate flag marks the override as set, so 0 is a valid tracking too.
    trackingOverride_ = tracking;
    hasTrackingOverride_ = true;
}

void CTextEntity::SetSpacing(float spacing) {
    spacingOverride_ = spacing;
    hasSpacingOverride_ = true;
}

float CTextEntity::GetSpacing() const {
    const pgeFont* font = GetFont();
    if (!font)
        return 0.0f;
    return hasSpacingOverride_ ? spacingOverride_ : font->GetSpacing();
}

void CTextEntity::SetBorderSize(float width, float height) {
    borderWidth_ = width;
    borderHeight_ = height;
    ApplyAutoScale();
}

// The highlight colour is kept, so the pointer entering still switches to it.
void CTextEntity::SetColor(std::uint32_t argb) { normalColor_ = currentColor_ = argb; }

void CTextEntity::SetAutoScale(bool autoScale) {
    autoScale_ = autoScale;
    ApplyAutoScale();
}

void CTextEntity::ApplyAutoScale() {
    pgeFont* font = GetFont();
    // Written as negated comparisons so that a NaN border is refused as well. A height of 0 is
    // allowed and means fitting a single line by width.
    if (!autoScale_ || text_.empty() || !(borderWidth_ > 0.0f) || !(borderHeight_ >= 0.0f) || !font)
        return;
    const FontUse use(*this, *font);
    const float width = borderWidth_ * GetScrScaleX();
    const float height = borderHeight_ * GetScrScaleY();
    // Measured at scale 1, so that the fit below is an absolute scale; the scope puts the font's
    // own back.
    font->SetScale(1.0f);
    float fit;
    if (height <= 0.0f) {
        // A text 400 wide in a width of 200 gives 0.5.
        fit = width / font->GetStringWidthNarrow(text_.c_str());
    } else {
        const int lines = font->GetLineCount(width, "%s", font->GetWideText(text_).c_str());
        // Shrinking the text makes its lines lower and also fewer, so the needed area falls with
        // the square of the scale, hence the root. The extra line leaves a margin. Width 200,
        // height 40, font height 20, spacing 1 and three lines give sqrt(8000 / 16000), about
        // 0.71.
        fit = std::sqrt(width * height /
                        (font->GetHeight() * font->GetSpacing() * static_cast<float>(lines + 1) * width));
    }
    // A NaN fit (nothing measurable) compares false and leaves the scale as it is.
    const float scale = fit / (GetScrScale() * use.SavedScale());
    // The scale only ever goes down here: a shorter text or a larger border does not enlarge the
    // text again.
    if (scale < textScale_)
        textScale_ = scale;
}

std::vector<std::string> CTextEntity::ExplodeText(const std::string& text, float width, float height) const {
    const pgeFont* font = GetFont();
    if (!font)
        return text.empty() ? std::vector<std::string>() : std::vector<std::string>{text};
    // No FontUse is alive at this point, so the font reports its own scale and the entity's
    // factors are multiplied in by hand.
    const float lineHeight = GetScrScale() * font->GetScale() * font->GetHeight() * font->GetSpacing() * textScale_;
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    return PelorinEngine::ExplodeText(text, width, height, lineHeight,
                                      [this](const std::string& line) { return GetWidth(line); });
}

namespace {

CTextEntity* Queue(const std::string& fontName, const std::string& text) {
    EntityManager& manager = EntityManager::Require();
    auto entity = std::make_unique<CTextEntity>();
    entity->SetFontForFactory(fontName);
    entity->SetText(text);
    // Taken before the move empties the smart pointer. The manager owns the entity from AddPending
    // on, and OnRegistered must come after that.
    CTextEntity* raw = entity.get();
    manager.AddPending(std::move(entity));
    raw->OnRegistered();
    return raw;
}

} // namespace

CTextEntity* CreateTextEntity(const std::string& fontName, const std::string& key) {
    return Queue(fontName, CStringTable::GetInstance().GetString(key));
}

CTextEntity* CreateTextEntityWOLocalization(const std::string& fontName, const std::string& text) {
    return Queue(fontName, text);
}

} // namespace PelorinEngine
