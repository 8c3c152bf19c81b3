#pragma once
// What a list box reports to the screen that owns it: every left click, with the list
// box's name and a value. Does nothing by default. List boxes hold it through a ListenerRef.

#include "EntityManager/Entity/GUI/ListenerLife.h"

#include <memory>
#include <string>

namespace PelorinEngine {

class CListboxListener {
public:
    CListboxListener() = default;

    virtual void OnListboxClicked(const std::string& listboxName, const std::string& value) {
        (void)listboxName;
        (void)value;
    }

    // Expires when this listener is deleted.
    std::weak_ptr<void> GetListenerToken() const { return life_.Token(); }

protected:
    // Not virtual: a screen is never deleted through its listener side.
    ~CListboxListener() = default;
    CListboxListener(const CListboxListener&) = default;
    CListboxListener& operator=(const CListboxListener&) = default;

private:
    ListenerLife life_;
};

} // namespace PelorinEngine
