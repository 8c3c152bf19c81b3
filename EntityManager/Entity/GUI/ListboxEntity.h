#pragma once
// A vertical list of text items inside the hit rectangle: the items, the selection, the row
// height, and the left click that selects a row and is reported to the listener (normally
// the screen that owns the list). How the list is drawn is left to the kinds built on it.

#include "EntityManager/Entity/GUI/GUIEntity.h"
#include "EntityManager/Entity/GUI/ListboxListener.h"
#include "EntityManager/Entity/GUI/ListenerRef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PelorinEngine {

class CListboxEntity : public CGUIEntity {
public:
    struct Item {
        std::int32_t id = 0;
        std::string text;  // UTF-8
    };

    // What every click reports as the value.
    static constexpr const char* kClickValue = "11111";
    // The row height when the resource scripts declare no "Main" font.
    static constexpr float kDefaultLineHeight = 35.0f;

    // The row height comes from the resource scripts' "Main" font: half its height plus 15.
    CListboxEntity(const std::string& name, CListboxListener* listener);
    ~CListboxEntity() override;

    // A press selects the row under the pointer when there is an item in it, and is
    // reported in every case; a release does nothing. The report may delete this list box.
    void OnLeftButton(bool pressed) override;

    // The item font; the kinds that draw decide what else it changes. The row height stays.
    virtual void SetFont(const std::string& fontName) = 0;

    // An empty text adds nothing.
    void AddItem(const std::string& text, std::int32_t id);
    // Selects nothing afterwards.
    void RemoveAllItems();
    std::size_t GetItemCount() const { return items_.size(); }
    const Item& GetItem(std::size_t index) const { return items_[index]; }
    const std::vector<Item>& GetItems() const { return items_; }

    // Ignored unless 0 <= index < item count.
    void SetSelectedPos(int index);
    // -1 while nothing is selected.
    int GetSelectedPos() const { return selected_; }
    // "" while nothing is selected.
    std::string GetSelectedName() const;

    void SetLineHeight(float height) { lineHeight_ = height; }
    float GetLineHeight() const { return lineHeight_; }
    const std::string& GetFontName() const { return fontName_; }
    std::uint32_t GetSelectionColor() const { return selectionColor_; }

    // The item whose row lies at screen height y: -1 when that row holds no item, and when
    // the rows have no height (a line height of zero or less).
    int RowAt(float y) const;

protected:
    void SetFontName(const std::string& fontName) { fontName_ = fontName; }
    void SetSelectionColor(std::uint32_t color) { selectionColor_ = color; }

private:
    ListenerRef<CListboxListener> listener_;
    std::vector<Item> items_;
    float lineHeight_ = kDefaultLineHeight;
    int selected_ = -1;
    std::string fontName_ = "Main";
    std::uint32_t selectionColor_ = 0x64646464;
};

} // namespace PelorinEngine
