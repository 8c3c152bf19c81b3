// The listener interfaces as a control holds them: reports reach a live listener, and a
// listener that was deleted is never called.
#include "EntityManager/Entity/GUI/ButtonListener.h"
#include "EntityManager/Entity/GUI/ListboxListener.h"
#include "EntityManager/Entity/GUI/ListenerRef.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CButtonListener;
using PelorinEngine::CListboxListener;
using PelorinEngine::ListenerRef;

namespace {

using Reports = std::vector<std::string>;

// A screen-like class carrying both interfaces. Its reports go to a list that outlives it,
// so a report made after its deletion would show.
class Screen final : public CButtonListener, public CListboxListener {
public:
    void OnButtonPress(const std::string& name) override { reports->push_back("press " + name); }
    void OnButtonMouseLeave(const std::string& name) override { reports->push_back("leave " + name); }
    void OnListboxClicked(const std::string& name, const std::string& value) override {
        reports->push_back("list " + name + " " + value);
    }

    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
};

// What a button or list box does with a report: call only a listener that still exists.
void ReportAll(const ListenerRef<CButtonListener>& buttons, const ListenerRef<CListboxListener>& lists) {
    if (CButtonListener* l = buttons.Get()) {
        l->OnButtonPress("play");
        l->OnButtonDepress("play");
        l->OnButtonMouseEnter("play");
        l->OnButtonMouseLeave("play");
    }
    if (CListboxListener* l = lists.Get())
        l->OnListboxClicked("profiles", "11111");
}

TEST(GUIListenerTest, ReportsReachALiveListenerAndStopWhenItIsDeleted) {
    auto screen = std::make_unique<Screen>();
    const ListenerRef<CButtonListener> buttons(screen.get());
    const ListenerRef<CListboxListener> lists(screen.get());
    const std::shared_ptr<Reports> reports = screen->reports;
    ReportAll(buttons, lists);
    const Reports live{"press play", "leave play", "list profiles 11111"};
    EXPECT_EQ(*reports, live);

    screen.reset();
    EXPECT_EQ(buttons.Get(), nullptr);
    EXPECT_EQ(lists.Get(), nullptr);
    ReportAll(buttons, lists);
    EXPECT_EQ(*reports, live);
}

TEST(GUIListenerTest, NoListenerAndCopiedListeners) {
    const ListenerRef<CButtonListener> none;
    EXPECT_EQ(none.Get(), nullptr);
    const ListenerRef<CButtonListener> null(nullptr);
    EXPECT_EQ(null.Get(), nullptr);

    // Copies are listeners of their own: deleting the original ends only its reports.
    auto original = std::make_unique<Screen>();
    Screen copy = *original;
    Screen assigned;
    assigned = *original;
    const ListenerRef<CButtonListener> toOriginal(original.get());
    const ListenerRef<CButtonListener> toCopy(&copy);
    const ListenerRef<CButtonListener> toAssigned(&assigned);
    original.reset();
    EXPECT_EQ(toOriginal.Get(), nullptr);
    EXPECT_EQ(toCopy.Get(), &copy);
    EXPECT_EQ(toAssigned.Get(), &assigned);
}

} // namespace
