#pragma once
// What a button reports to the screen that owns it. Every report does nothing by default;
// screens override the ones they want. Buttons hold it through a ListenerRef.

#include "EntityManager/Entity/GUI/ListenerLife.h"

#include <memory>
#include <string>

namespace PelorinEngine {

class CButtonListener {
public:
    CButtonListener() = default;

    // The left mouse button went down on the button named `name`.
    virtual void OnButtonPress(const std::string& name) { (void)name; }
    // The left mouse button came up after such a press.
    virtual void OnButtonDepress(const std::string& name) { (void)name; }
    // The pointer came over the button.
    virtual void OnButtonMouseEnter(const std::string& name) { (void)name; }
    // The pointer left the button.
    virtual void OnButtonMouseLeave(const std::string& name) { (void)name; }

    // Expires when this listener is deleted.
    std::weak_ptr<void> GetListenerToken() const { return life_.Token(); }

protected:
    // Not virtual: a screen is never deleted through its listener side.
    ~CButtonListener() = default;
    CButtonListener(const CButtonListener&) = default;
    CButtonListener& operator=(const CButtonListener&) = default;

private:
    // Set by the constructor; buttons never read it.
    bool listening_ = true;
    ListenerLife life_;
};

} // namespace PelorinEngine
