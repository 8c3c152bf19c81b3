#pragma once
// The push button of menus and game screens: one of three sprites (up, over, down), enlarged
// while hovered and greyed while disabled, with an optional title text, reporting presses and
// hover changes to a listener (normally its screen). The entity manager owns every button
// from its construction on, whoever constructed it.

#include "EntityManager/Entity/GUI/ButtonListener.h"
#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/Entity/GUI/ListenerRef.h"
#include "EntityManager/EntityRef.h"

#include <luabind/object.hpp>

#include <memory>
#include <string>

class pgeSprite;

namespace PelorinEngine {

class CTextEntity;

class CButtonEntity : public CGUIControl {
public:
    enum class Look { Up, Over, Down };

    // Each non-empty name becomes a copy of the resource script's sprite of that name; an
    // empty name leaves its slot empty. Queues itself with the current entity manager
    // (std::logic_error when there is none).
    CButtonEntity(const std::string& upName, const std::string& overName, const std::string& downName,
                  const std::string& name, CButtonListener* listener);
    // Each slot becomes a copy of the given sprite; a null one leaves it empty.
    CButtonEntity(const pgeSprite* up, const pgeSprite* over, const pgeSprite* down, const std::string& name,
                  CButtonListener* listener);
    ~CButtonEntity() override;

    // Nothing while disableIfHidden holds and the button is not visible; otherwise the key
    // equivalent, then the pointer state.
    void Update(float dt) override;
    // Draws nothing unless all three slots are filled.
    void Render() override;
    // Pressed off, the pointer counted as gone, then paused.
    void Stop() override;
    // Unpaused; hovered again at once when the platform's pointer is over the button.
    void Go() override;
    void OnLeftButton(bool down) override;
    // Handlers only on a change; the listener hears of every call.
    void OnMouseOver(bool entered) override;
    // Pixel-exact on the over sprite (else the one drawn last), or the rectangle, or both.
    bool TestPoint(float x, float y) const override;
    // Its pixels give it an area, unless the rectangle alone decides.
    bool HasHitArea() const override;

    // The slot's contents are replaced in place, so a sprite handed out by GetSprite stays
    // valid for the button's whole life. A null sprite, or a name the resource script does
    // not declare, empties the slot with a warning.
    void SetSprite(Look look, const pgeSprite* sprite);
    void SetSprite(Look look, const std::string& spriteName);
    // Null while the slot is empty.
    pgeSprite* GetSprite(Look look) const;
    // The sprite the last Render chose; null before the first draw.
    const pgeSprite* GetCurrentSprite() const { return currentSprite_; }

    // The title text, created on first use as a child entity one z step above the button.
    CTextEntity* EnsureTitle();
    // Null while the button has none.
    CTextEntity* GetTitleEntity() const;
    void SetTitle(const std::string& text);
    // Empty without a title; creates none.
    std::string GetTitle() const;

    void SetMouseOverScale(float scale) { mouseOverScale_ = scale; }
    float GetMouseOverScale() const { return mouseOverScale_; }
    // The control's hover, which the button also keeps in step through a pause.
    bool IsMouseOver() const { return IsHovered(); }
    void SetPressed(bool pressed) { pressed_ = pressed; }
    bool IsPressed() const { return pressed_; }
    void DisableIfHidden(bool disable) { disableIfHidden_ = disable; }
    void UseRectAndTextureTestpoint(bool use) { rectAndTextureTest_ = use; }
    void UseRectTestpointOnly(bool use) { rectTestOnly_ = use; }

    // A script function, or with an object (neither nil nor false) a method of it. The name
    // alone keeps the object set before.
    void SetEventHandlerOnEnter(const std::string& name) { enterHandler_ = name; }
    void SetEventHandlerOnEnter(const std::string& name, const luabind::object& object);
    void SetEventHandlerOnLeave(const std::string& name) { leaveHandler_ = name; }
    void SetEventHandlerOnLeave(const std::string& name, const luabind::object& object);

private:
    // The sprite object lives as long as the button once made; emptying only clears the flag.
    struct Slot {
        std::unique_ptr<pgeSprite> sprite;
        bool filled = false;
    };

    // Position, z, then the manager's pending list.
    void Register();
    Slot& SlotFor(Look look);
    const Slot& SlotFor(Look look) const;
    void Fill(Slot& slot, const pgeSprite& sprite);
    void Empty(Slot& slot);
    // The sprite the pixel test uses: the over sprite, else the one drawn last; null for none.
    const pgeSprite* HitSprite() const;

    ListenerRef<CButtonListener> listener_;
    EntityRef<CTextEntity> title_;
    Slot spriteUp_, spriteOver_, spriteDown_;
    pgeSprite* currentSprite_ = nullptr;
    float mouseOverScale_ = 1.0f;
    // The down look: scripts may set it apart from any press, and a pause clears it while the
    // press itself goes on.
    bool pressed_ = false;
    bool disableIfHidden_ = false;
    bool rectAndTextureTest_ = false;
    bool rectTestOnly_ = false;
    std::string enterHandler_;
    std::string leaveHandler_;
    luabind::object enterHandlerObject_;
    luabind::object leaveHandlerObject_;
};

} // namespace PelorinEngine
