/*
 * Runs a one-line text control frame by frame. Update lets the base control handle keys and
 * pointer first, then applies at most one typed character to text_ and sets the caret phase that
 * Render reads. Counting and deleting characters rely on text_ being valid UTF-8, which holds
 * because SetText replaces bad sequences and typing adds or removes whole characters. Render
 * changes the shared font's colour, tracking and scale, and puts them back before it returns.
 */
#include "EntityManager/Entity/GUI/TextField.h"

#include "EntityManager/Entity/GUI/Opacity.h"
#include "EntityManager/EntityManager.h"
#include "platform/PGEHost.h"
#include "platform/pgeFont.h"

#include <utf8.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>

namespace PelorinEngine {
namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr float kCaretAfterChange = 0.01f;

bool IsContinuationByte(char b) { return (static_cast<unsigned char>(b) & 0xC0) == 0x80; }

// The text is kept valid, so counting lead bytes counts characters.
int CountCharacters(const std::string& text) {
    int count = 0;
    for (const char b : text)
        count += IsContinuationByte(b) ? 0 : 1;
    return count;
}

// The whole last character: its continuation bytes and its lead byte.
bool RemoveLastCharacter(std::string& text) {
    if (text.empty())
        return false;
    std::size_t end = text.size();
    // Steps back over continuation bytes to the lead byte. For "aä" (61 C3 A4) end goes from 3 to
    // 2, and erasing from index 1 leaves "a". Stopping at 1 keeps end - 1 in range.
    while (end > 1 && IsContinuationByte(text[end - 1]))
        --end;
    text.erase(end - 1);
    return true;
}

int TypedCharacter() {
    PGE* pge = pgeInstance();
    return pge ? pge->Input_GetChar() : 0;
}

} // namespace

CTextField::CTextField() = default;

CTextField::~CTextField() = default;

void CTextField::Update(float dt) {
    if (!UpdateKeyEquivalent() || !UpdatePointerState() || !editable_)
        return;
    const Typed typed = TakeTypedCharacter();
    if (typed == Typed::FieldDeleted)
        return;
    // A change restarts the blink in its visible half: 0.01 / 1.2 * 2 floors to 0, which is even.
    // At 0.7 seconds the result is 1 and the caret is hidden; at 1.2 it is 2 and the caret shows
    // again.
    caretTimer_ = typed == Typed::Changed ? kCaretAfterChange : caretTimer_ + dt;
    // Whole half-periods: even ones show the caret. Kept in floats, so a timer that ran for
    // ages never reaches an integer conversion out of range.
    const float halves = std::floor(caretTimer_ / kCaretPeriod * 2.0f);
    caretVisible_ = std::fmod(halves, 2.0f) == 0.0f;
}

CTextField::Typed CTextField::TakeTypedCharacter() {
    const int c = TypedCharacter();
    switch (c) {
    case 0:
    case kEscape:
        return Typed::Unchanged;
    case kBackspace:
        return RemoveLastCharacter(text_) ? Typed::Changed : Typed::Unchanged;
    case kEnter: {
        // Taken before the action, because afterwards the field may be gone and no member may be
        // read. The old text is a local copy, compared only if the field still lives.
        const std::weak_ptr<void> life = GetLifeToken();
        const std::string before = text_;
        PerformAction();
        if (life.expired())
            return Typed::FieldDeleted;
        return text_ != before ? Typed::Changed : Typed::Unchanged;
    }
    default:
        break;
    }
    // Backspace and Enter were handled above, so they still work in a full field. A limit of 0
    // refuses every character, and negative codes are dropped before the cast to char32_t.
    if (c < 0 || (maxLength_ >= 0 && CountCharacters(text_) >= maxLength_))
        return Typed::Unchanged;
    const auto typed = static_cast<char32_t>(c);
    if (!IsAcceptedCharacter(typed, accepts_) && !FontDraws(typed))
        return Typed::Unchanged;
    utf8::append(static_cast<std::uint32_t>(typed), std::back_inserter(text_));
    return Typed::Changed;
}

bool CTextField::FontDraws(char32_t c) const {
    if (!acceptsFontCharacters_ || c < 0x20 || (c >= 0x7F && c < 0xA0) || c == U'<')
        return false;
    const pgeFont* font = font_.Get();
    return font && font->GetGlyph(static_cast<std::uint32_t>(c)) != nullptr;
}

void CTextField::Render() {
    pgeFont* font = font_.Get();
    if (!font)
        return;
    const std::uint32_t colour = font->GetColor();
    const float tracking = font->GetTracking();
    const float scale = font->GetScale();
    const float screenScale = GetScrScale();

    font->SetColor(WithOpacity(colour, GetScrOpacity()));
    if (tracking_)
        font->SetTracking(*tracking_);
    font->SetScale(screenScale * scale);

    const Rect& rect = GetRect();
    const float centreX = rect.x + rect.w * 0.5f;
    // Must follow SetScale: GetScale then includes the screen scale, so half the drawn line height
    // is subtracted.
    const float y = rect.y + rect.h * 0.5f - font->GetHeight() * font->GetScale() * 0.5f;
    if (editable_) {
        // The text starts where it would start centred without the caret, so the caret does
        // not move it.
        const float half = std::trunc(font->GetStringWidthNarrow(text_.c_str()) * screenScale * 0.5f);
        font->Printf(centreX - half, y, PGETEXT_LEFT, caretVisible_ ? "%s|" : "%s", text_.c_str());
    } else {
        font->Printf(centreX, y, PGETEXT_CENTER, "%s", text_.c_str());
    }

    font->SetScale(scale);
    font->SetTracking(tracking);
    font->SetColor(colour);
}

void CTextField::OnLeftButton(bool) {}

void CTextField::SetText(const std::string& text) {
    if (text == text_)
        return;
    // A reference to text_ itself has already compared equal and returned, so clearing cannot
    // empty the source.
    text_.clear();
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(text_));
}

void CTextField::SetFontName(const std::string& name) {
    fontName_ = name;
    font_ = CResourceManager::GetInstance().GetFont(name);
}

CTextField* CreateTextField() {
    EntityManager& manager = EntityManager::Require();
    auto owned = std::make_unique<CTextField>();
    CTextField* field = owned.get();
    manager.AddPending(std::move(owned));
    field->OnRegistered();
    return field;
}

} // namespace PelorinEngine
