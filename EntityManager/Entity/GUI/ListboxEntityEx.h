#pragma once
// The list box scripts create: its items drawn centred in rows, one font for the items and
// one for the selected row, and a sprite marking the selection behind or over its text.

#include "EntityManager/Entity/GUI/ListboxEntity.h"
#include "resources/ResourceManager.h"

#include <cstdint>
#include <memory>
#include <string>

class pgeFont;
class pgeSprite;

namespace PelorinEngine {

class CListboxEntityEx : public CListboxEntity {
public:
    CListboxEntityEx(const std::string& name, CListboxListener* listener);
    ~CListboxEntityEx() override;

    // Constructs one, queues it with the current entity manager and notifies it, the way the
    // script factory does; std::logic_error when there is no manager.
    static CListboxEntityEx* Create(const std::string& name, CListboxListener* listener);

    // Rows that fit the rectangle, from the first; nothing while the list is empty or the
    // item font is missing.
    void Render() override;

    // Items and selected row alike.
    void SetFont(const std::string& fontName) override;
    // Empty: the selected row takes the item font.
    void SetSelectFont(const std::string& fontName);
    const std::string& GetSelectFontName() const { return selectFontName_; }

    // Keeps a copy, so the script's sprite may go; a null sprite changes nothing (warned).
    void SetSelectSprite(const pgeSprite* sprite);
    // Null until a sprite is set.
    const pgeSprite* GetSelectSprite() const { return selectSprite_.get(); }

    void SetDisplaySelectionUnderText(bool under) { selectionUnderText_ = under; }
    bool IsSelectionUnderText() const { return selectionUnderText_; }
    void SetTextColor(std::uint32_t color) { textColor_ = color; }
    std::uint32_t GetTextColor() const { return textColor_; }
    // A hexadecimal colour text, read the lenient way script colours are.
    void SetColor(const std::string& hex);
    // In design units before the entity's scale.
    void SetTextOffsetY(float offset) { textOffsetY_ = offset; }
    float GetTextOffsetY() const { return textOffsetY_; }

private:
    // Draws the selected row: its text in the selection font and the selection sprite, in
    // the order the under-text flag asks for.
    void RenderSelected(pgeFont& itemFont, const std::string& text, float x, float rowTop, float textY, float scale,
                        float opacity);

    // Looked up when the names change, so that drawing never searches the disk.
    CResourceManager::FontPointer itemFont_;
    CResourceManager::FontPointer selectFont_;
    std::shared_ptr<pgeSprite> selectSprite_;
    std::string selectFontName_;
    bool selectionUnderText_ = false;
    std::uint32_t textColor_ = 0xFFFFFFFF;
    float textOffsetY_ = 0.0f;
};

} // namespace PelorinEngine
