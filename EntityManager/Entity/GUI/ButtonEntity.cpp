/*
 * Runs a push button from its pointer events to its drawing. OnMouseOver and OnLeftButton turn
 * those events into hover and pressed state, script handler calls, listener reports and the
 * action; Render picks a sprite from that state and remembers it, and TestPoint may use the
 * remembered sprite for its pixel test. Handlers and listeners can delete the button, so a life
 * token is checked before its members are used again after such a call.
 */
#include "EntityManager/Entity/GUI/ButtonEntity.h"

#include "EntityManager/Entity/GUI/ScopedOpacity.h"
#include "EntityManager/Entity/GUI/TextEntity.h"
#include "EntityManager/Entity/SpriteLookup.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/HitTest.h"
#include "foundation/LogWriter.h"
#include "platform/pgeSprite.h"

#include <cmath>
#include <cstdint>

namespace PelorinEngine {
namespace {

constexpr std::uint32_t kEnabledTint = 0xFFFFFF;
constexpr std::uint32_t kDisabledTint = 0xA5A5A5;

const char* LookName(CButtonEntity::Look look) {
    switch (look) {
    case CButtonEntity::Look::Up:
        return "up";
    case CButtonEntity::Look::Over:
        return "over";
    case CButtonEntity::Look::Down:
        return "down";
    }
    return "?";
}

} // namespace

CButtonEntity::CButtonEntity(const std::string& upName, const std::string& overName, const std::string& downName,
                             const std::string& name, CButtonListener* listener)
    : listener_(listener) {
    // The name is set first because SetSprite puts it into its warnings.
    SetName(name);
    if (!upName.empty())
        SetSprite(Look::Up, upName);
    if (!overName.empty())
        SetSprite(Look::Over, overName);
    if (!downName.empty())
        SetSprite(Look::Down, downName);
    Register();
}

CButtonEntity::CButtonEntity(const pgeSprite* up, const pgeSprite* over, const pgeSprite* down,
                             const std::string& name, CButtonListener* listener)
    : listener_(listener) {
    SetName(name);
    SetSprite(Look::Up, up);
    SetSprite(Look::Over, over);
    SetSprite(Look::Down, down);
    Register();
}

CButtonEntity::~CButtonEntity() = default;

void CButtonEntity::Register() {
    // Require throws before ownership has moved, so a failed construction leaves no manager
    // holding a pointer to the button.
    EntityManager& manager = EntityManager::Require();
    SetXY(0.0f, 0.0f);
    SetZ(1.0f);
    // The manager owns it from here; whoever called new keeps only a plain pointer.
    manager.AddPending(std::unique_ptr<CEntity>(this));
    // Register runs inside the constructor, so this cannot reach an override in a derived class.
    OnRegistered();
}

CButtonEntity::Slot& CButtonEntity::SlotFor(Look look) {
    return look == Look::Up ? spriteUp_ : look == Look::Over ? spriteOver_ : spriteDown_;
}

const CButtonEntity::Slot& CButtonEntity::SlotFor(Look look) const {
    return look == Look::Up ? spriteUp_ : look == Look::Over ? spriteOver_ : spriteDown_;
}

void CButtonEntity::Fill(Slot& slot, const pgeSprite& sprite) {
    // Assigning into the existing object keeps its address, which currentSprite_ may hold.
    if (slot.sprite)
        *slot.sprite = sprite;
    else
        slot.sprite = std::make_unique<pgeSprite>(sprite);
    slot.filled = true;
}

void CButtonEntity::Empty(Slot& slot) {
    // Without this, TestPoint could go on testing the pixels of a look that has been emptied. The
    // sprite object itself stays for a later Fill to reuse.
    if (currentSprite_ && currentSprite_ == slot.sprite.get())
        currentSprite_ = nullptr;
    slot.filled = false;
}

void CButtonEntity::SetSprite(Look look, const pgeSprite* sprite) {
    Slot& slot = SlotFor(look);
    if (sprite) {
        Fill(slot, *sprite);
        return;
    }
    CLogWriter::GetInstance().Warning("Button '" + GetName() + "': no " + LookName(look) +
                                      " sprite given (nil), the button draws nothing");
    Empty(slot);
}

void CButtonEntity::SetSprite(Look look, const std::string& spriteName) {
    Slot& slot = SlotFor(look);
    if (const pgeSprite* sprite = FindSprite(spriteName)) {
        Fill(slot, *sprite);
        return;
    }
    CLogWriter::GetInstance().Warning("Button '" + GetName() + "': no sprite named '" + spriteName + "' for its " +
                                      LookName(look) + " look, the button draws nothing");
    Empty(slot);
}

pgeSprite* CButtonEntity::GetSprite(Look look) const {
    const Slot& slot = SlotFor(look);
    return slot.filled ? slot.sprite.get() : nullptr;
}

CTextEntity* CButtonEntity::EnsureTitle() {
    if (CTextEntity* title = GetTitleEntity())
        return title;
    // Comes first so that a missing manager throws before a title is made or attached.
    EntityManager& manager = EntityManager::Require();
    auto owned = std::make_unique<CTextEntity>();
    // Taken before the move below, which leaves owned null while OnRegistered, title_ and the
    // caller still need the title.
    CTextEntity* title = owned.get();
    title->AttachTo(this);
    title->SetXY(0.0f, 0.0f);
    title->SetZ(1.0f);
    manager.AddPending(std::move(owned));
    title->OnRegistered();
    title_ = EntityRef<CTextEntity>(title);
    return title;
}

// The button does not own its title, which can be deleted on its own; EnsureTitle then sees null
// here and makes a new one.
CTextEntity* CButtonEntity::GetTitleEntity() const { return title_.Expired() ? nullptr : title_.Get(); }

void CButtonEntity::SetTitle(const std::string& text) { EnsureTitle()->SetText(text); }

std::string CButtonEntity::GetTitle() const {
    const CTextEntity* title = GetTitleEntity();
    return title ? title->GetText() : std::string();
}

void CButtonEntity::SetEventHandlerOnEnter(const std::string& name, const luabind::object& object) {
    enterHandler_ = name;
    enterHandlerObject_ = object;
}

void CButtonEntity::SetEventHandlerOnLeave(const std::string& name, const luabind::object& object) {
    leaveHandler_ = name;
    leaveHandlerObject_ = object;
}

void CButtonEntity::Update(float) {
    if (disableIfHidden_ && !IsVisible())
        return;
    if (!UpdateKeyEquivalent())
        return;
    UpdatePointerState();
}

void CButtonEntity::Render() {
    if (!spriteUp_.filled || !spriteOver_.filled || !spriteDown_.filled)
        return;
    pgeSprite* sprite = spriteUp_.sprite.get();
    float scale = 1.0f;
    // The down look wins over hover, so a pressed or disabled button is not enlarged under the
    // pointer. With a screen scale of 2 and mouseOverScale_ 1.5, the hovered button is drawn at 3
    // and the pressed one at 2.
    if (pressed_ || !IsEnabled()) {
        sprite = spriteDown_.sprite.get();
    } else if (IsHovered()) {
        sprite = spriteOver_.sprite.get();
        scale = mouseOverScale_;
    }
    currentSprite_ = sprite;

    const CScopedOpacity fade(*sprite, GetScrOpacity(), IsEnabled() ? kEnabledTint : kDisabledTint);
    sprite->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX() * scale, GetScrScaleY() * scale);
}

bool CButtonEntity::TestPoint(float x, float y) const {
    if (!IsVisible())
        return false;
    if (GetOpacity() < 0.001f)
        return false;
    const pgeSprite* sprite = HitSprite();
    if (!sprite)
        return CGUIControl::TestPoint(x, y);
    // With rectAndTextureTest_ alone, a miss on the rectangle still goes on to the pixels. With
    // rectTestOnly_ the miss is final, also when both flags are set.
    if (rectTestOnly_ || rectAndTextureTest_) {
        if (CGUIControl::TestPoint(x, y))
            return true;
        if (rectTestOnly_)
            return false;
    }
    // The enlarged look while hovered does not enlarge the hit area: no mouseOverScale here.
    const float scaleX = GetScrScaleX();
    const float scaleY = GetScrScaleY();
    if (scaleX == 0.0f || scaleY == 0.0f)
        return false;
    // Undoes the drawing transform in reverse: position, rotation, then scale. For a button at
    // (100, 50), unrotated and at scale 2, the point (110, 54) becomes (5, 2). A tiny scale can
    // overflow the division, and such a result counts as a miss.
    pgeVector d(x - GetScrX(), y - GetScrY());
    d.Rotate(-GetScrAngle());
    d.x *= 1.0f / scaleX;
    d.y *= 1.0f / scaleY;
    if (!std::isfinite(d.x) || !std::isfinite(d.y))
        return false;
    return TestSpritePixel(*sprite, d.x, d.y);
}

const pgeSprite* CButtonEntity::HitSprite() const {
    return spriteOver_.filled ? spriteOver_.sprite.get() : currentSprite_;
}

bool CButtonEntity::HasHitArea() const {
    // Before the first draw, a button without an over sprite has no hit sprite, so the base class
    // decides.
    if (HitSprite() && !rectTestOnly_)
        return true;
    return CGUIControl::HasHitArea();
}

// Every call below may delete this button (a handler or a listener can); the life token
// tells, and nothing of the button is touched after that.
void CButtonEntity::OnMouseOver(bool entered) {
    if (IsPaused())
        return;
    const std::weak_ptr<void> life = GetLifeToken();
    // The handlers run before SetHovered, so an enter handler that asks IsMouseOver still gets
    // false.
    if (entered != IsHovered()) {
        if (entered)
            RunScriptHandler(enterHandler_, enterHandlerObject_);
        else
            RunScriptHandler(leaveHandler_, leaveHandlerObject_);
        if (life.expired())
            return;
    }
    SetHovered(entered);
    if (CButtonListener* listener = listener_.Get()) {
        // A copy, so the string stays valid for the listener even if it deletes the button during
        // the call.
        const std::string name = GetName();
        if (entered)
            listener->OnButtonMouseEnter(name);
        else
            listener->OnButtonMouseLeave(name);
        if (life.expired())
            return;
    }
    if (CTextEntity* title = GetTitleEntity())
        title->OnMouseOver(entered);
}

void CButtonEntity::OnLeftButton(bool down) {
    if (IsPaused())
        return;
    pressed_ = down;
    const std::weak_ptr<void> life = GetLifeToken();
    CButtonListener* listener = listener_.Get();
    const std::string name = GetName();
    if (down) {
        // Nothing of the button is used after this report, so the token needs no check on this
        // path.
        if (listener)
            listener->OnButtonPress(name);
        return;
    }
    if (listener) {
        listener->OnButtonDepress(name);
        if (life.expired())
            return;
    }
    // pressed_ is already false here, so the control's own press state decides. A release away
    // from the button is still reported to the listener but runs no action.
    if (IsLeftPressed() && IsHovered())
        PerformAction();
}

void CButtonEntity::Stop() {
    pressed_ = false;
    const std::weak_ptr<void> life = GetLifeToken();
    // Must come before the base Stop: once paused, OnMouseOver returns at once and the leave
    // handler and report would be lost.
    OnMouseOver(false);
    if (!life.expired())
        CGUIControl::Stop();
}

void CButtonEntity::Go() {
    // The base call comes first because OnMouseOver ignores a paused button.
    CGUIControl::Go();
    const pgeVector m = GetPlatformPointer();
    if (HasHitArea() && TestPoint(m.x, m.y))
        OnMouseOver(true);
}

} // namespace PelorinEngine
