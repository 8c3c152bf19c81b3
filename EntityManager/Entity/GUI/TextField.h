#pragma once
// A one-line text control. It shows its text centred in its rectangle; while editable it
// takes the character typed each frame, deletes with backspace, blinks a caret and runs its
// action on Enter. Every editable field takes the same typed characters: there is no
// keyboard focus between fields. The text is UTF-8 and always valid.

#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/Entity/GUI/TypedCharacterFilter.h"
#include "resources/ResourceManager.h"

#include <optional>
#include <string>

namespace PelorinEngine {

class CTextField : public CGUIControl {
public:
    // Seconds of one caret on-off cycle.
    static constexpr float kCaretPeriod = 1.2f;

    CTextField();
    ~CTextField() override;

    // Key equivalent and pointer state, then, while editable, the typed character and the
    // caret.
    void Update(float dt) override;
    // Nothing without a font. The shared font's settings are put back afterwards.
    void Render() override;
    // Clicking a text field does nothing.
    void OnLeftButton(bool pressed) override;

    const std::string& GetText() const { return text_; }
    // Invalid UTF-8 is replaced, so the text stays valid. Does not restart the caret blink.
    void SetText(const std::string& text);
    // A file in the texture and font cache; one that does not load leaves the field without a
    // font.
    void SetFontName(const std::string& name);
    const std::string& GetFontName() const { return fontName_; }

    bool IsEditable() const { return editable_; }
    void SetEditable(bool editable) { editable_ = editable; }
    // In characters; below 0 means no limit. A longer text set by SetText stays as it is.
    int GetMaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }
    // Replaces the font's tracking while the field draws, from now on.
    void SetTracking(float tracking) { tracking_ = tracking; }

    bool GetAcceptsSeparatorCharacters() const { return accepts_.separators; }
    void SetAcceptsSeparatorCharacters(bool accepts) { accepts_.separators = accepts; }
    bool GetAcceptsEuropeanCharacters() const { return accepts_.european; }
    void SetAcceptsEuropeanCharacters(bool accepts) { accepts_.european = accepts; }
    bool GetAcceptsCyrillicCharacters() const { return accepts_.cyrillic; }
    void SetAcceptsCyrillicCharacters(bool accepts) { accepts_.cyrillic = accepts; }
    // Also every other character the field's font draws as it stands: one it has a glyph for,
    // other than a control character and '<', which opens a colour tag.
    bool GetAcceptsFontCharacters() const { return acceptsFontCharacters_; }
    void SetAcceptsFontCharacters(bool accepts) { acceptsFontCharacters_ = accepts; }

    // Seconds since typing last changed the text (0.01 right after), and the caret's phase.
    float GetCaretTimer() const { return caretTimer_; }
    bool IsCaretVisible() const { return caretVisible_; }

private:
    enum class Typed { Unchanged, Changed, FieldDeleted };
    // Applies the character typed this frame. Enter runs the action, which may change the
    // text or delete the field.
    Typed TakeTypedCharacter();
    bool FontDraws(char32_t c) const;

    bool editable_ = false;
    bool caretVisible_ = false;
    float caretTimer_ = 0.0f;
    TypedCharacterSets accepts_;
    bool acceptsFontCharacters_ = false;
    std::string text_;
    std::string fontName_;
    CResourceManager::FontPointer font_;
    int maxLength_ = -1;
    std::optional<float> tracking_;
};

// The script factory: a text field with no name and no parent, owned by the current entity
// manager (std::logic_error without one).
CTextField* CreateTextField();

} // namespace PelorinEngine
