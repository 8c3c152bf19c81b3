#pragma once
// A text in a bitmap font at the entity's screen position: aligned, centred on the position
// or wrapped into a border box, scaled, rotated and tinted with the entity, optionally
// clipped and optionally shrunk to fit its box. Hovering switches it to its highlight
// colour; clicking runs its action. The font is shared with every other user: whatever the
// entity writes into it while drawing or measuring is put back afterwards.

#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/RenderClipper.h"
#include "platform/pgeFont.h"
#include "resources/ResourceManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PelorinEngine {

class CTextEntity : public CGUIControl, public CRenderClipper {
public:
    // Bits 0-3 are the font's alignment word; this flag stretches lines to the border width.
    static constexpr int kJustify = 0x80;

    explicit CTextEntity(const std::string& name = std::string());
    ~CTextEntity() override;

    // Updating is the control's: key equivalent, then pointer state.
    void Render() override;
    // Switches between the normal and the highlight colour, unless paused.
    void OnMouseOver(bool entered) override;

    // The font by file name; all three colours become the font's colour. Without such a
    // file the entity has no font and the colours stay.
    void SetFont(const std::string& fontName);
    // As the factories set it: only the normal colour becomes the font's colour, so the
    // text is drawn white until the first hover change.
    void SetFontForFactory(const std::string& fontName);
    // Null while the entity has no font.
    pgeFont* GetFont() const;

    // Auto-scales afterwards.
    void SetText(const std::string& text);
    const std::string& GetText() const { return text_; }

    // The rectangle is placed relative to the parent's screen position as it is now.
    void EnableClipping(float x, float y, float w, float h);

    void SetTextAlignment(int alignment) { alignment_ = alignment; }
    int GetTextAlignment() const { return alignment_; }

    // One line at font scale 1, times the screen scale. 0 without a font, as are the other
    // measures.
    float GetHeight() const;
    // The height of the text wrapped at the border width.
    float GetTextHeight() const;
    // The text's width without a box; with one, the border width as set.
    float GetWidth() const;
    // The width of `text` in this entity's font, times the screen scale.
    float GetWidth(const std::string& text) const;

    void SetTracking(float tracking);
    float GetTracking() const { return trackingOverride_; }
    // The spacing override once set, else the font's spacing.
    void SetSpacing(float spacing);
    float GetSpacing() const;

    // -1 in either means no box. Auto-scales afterwards.
    void SetBorderSize(float width, float height);
    float GetBorderWidth() const { return borderWidth_; }
    float GetBorderHeight() const { return borderHeight_; }
    bool HasBorder() const { return borderWidth_ != -1.0f && borderHeight_ != -1.0f; }

    // Sets the normal and the current colour.
    void SetColor(std::uint32_t argb);
    void SetHighlightColor(std::uint32_t argb) { highlightColor_ = argb; }
    std::uint32_t GetColor() const { return normalColor_; }
    std::uint32_t GetHighlightColor() const { return highlightColor_; }
    std::uint32_t GetCurrentColor() const { return currentColor_; }

    // The text's own scale on top of the entity's; auto-scaling only ever lowers it.
    void SetTextScale(float scale) { textScale_ = scale; }
    float GetTextScale() const { return textScale_; }

    // Auto-scales afterwards.
    void SetAutoScale(bool autoScale);
    bool IsAutoScale() const { return autoScale_; }
    // With auto-scaling on, a text, a box of positive width and a font: lowers the text scale
    // until the text fits the box's width (box height 0) or its area.
    void ApplyAutoScale();

    // Pages of `text` that fit a box of width × height screen pixels in this entity's font.
    // Without a font the text is one page (none when empty).
    std::vector<std::string> ExplodeText(const std::string& text, float width, float height) const;

private:
    // While alive the shared font carries this entity's settings; its end puts the font's
    // own back.
    class FontUse;

    CResourceManager::FontPointer font_;
    std::string text_;
    int alignment_ = PGETEXT_CENTER;
    float borderWidth_ = -1.0f, borderHeight_ = -1.0f;
    std::uint32_t normalColor_ = 0xFFFFFFFF;
    std::uint32_t highlightColor_ = 0xFFFFFFFF;
    std::uint32_t currentColor_ = 0xFFFFFFFF;
    float trackingOverride_ = 0.0f;
    float spacingOverride_ = 1.0f;
    bool hasTrackingOverride_ = false;
    bool hasSpacingOverride_ = false;
    float textScale_ = 1.0f;
    int blendMode_ = BLEND_DEFAULT;
    bool autoScale_ = false;
};

// The script factories: a text entity with no name and no parent, owned by the current
// entity manager (std::logic_error without one). The first looks `key` up in the string
// table; the second shows `text` as given.
CTextEntity* CreateTextEntity(const std::string& fontName, const std::string& key);
CTextEntity* CreateTextEntityWOLocalization(const std::string& fontName, const std::string& text);

} // namespace PelorinEngine
