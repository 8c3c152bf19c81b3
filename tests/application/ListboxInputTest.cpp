// List boxes in the running game, clicked with mouse events pushed to the window the way the
// platform queues them: the row a click selects and what the listener hears, the rectangle's
// open edges, overlapping list boxes, a press held while another box covers, and listeners
// that delete the list box, or are deleted themselves, while the box is being updated.

#include "FrameScript.h"
#include "RunningGame.h"

#include "EntityManager/Entity/GUI/ListboxEntityEx.h"
#include "EntityManager/EntityManager.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace apptest;
using PelorinEngine::CEntity;
using PelorinEngine::CListboxEntityEx;
using PelorinEngine::CListboxListener;

namespace {

using Strings = std::vector<std::string>;

// Stands in for a screen: logs every click as "<name> <value>", and may run a hook after one.
class ScreenStandIn : public CListboxListener {
public:
    void OnListboxClicked(const std::string& name, const std::string& value) override {
        clicks.push_back(name + " " + value);
        if (after)
            after();
    }

    Strings clicks;
    std::function<void()> after;
};

// A screen that owns its list box outright and updates it from its own update.
class OwningScreen final : public CEntity, public ScreenStandIn {
public:
    void Update(float dt) override {
        if (box)
            box->Update(dt);
    }

    std::unique_ptr<CListboxEntityEx> box;
};

class ListboxInputTest : public RunningGame {
protected:
    void SetUp() override {
        RunningGame::SetUp();
        Click(600, 500);
    }

    // Centred on (300, 150), 200 × 100, so rows of 35 start at y 100; two items.
    static void Place(CListboxEntityEx& box) {
        box.SetXY(300, 150);
        box.SetRectSize(200, 100);
        box.AddItem("First", 1);
        box.AddItem("Second", 2);
    }
    CListboxEntityEx* MakeBox(const std::string& name, CListboxListener* listener) {
        CListboxEntityEx* box = CListboxEntityEx::Create(name, listener);
        Place(*box);
        return box;
    }

    // A frame with the pointer moved to (x, y) and the left button pressed there, then a
    // frame with the release.
    void Click(int x, int y) {
        Press(x, y);
        Release();
    }
    void Press(int x, int y) {
        pointer_.Move(x, y);
        pointer_.Button(SDL_BUTTON_LEFT, true);
        RunLoopFrame(*Pge());
    }
    void Release() {
        pointer_.Button(SDL_BUTTON_LEFT, false);
        RunLoopFrame(*Pge());
    }
    void Settle() { SettleFrames(*Pge()); }

    WindowPointer pointer_;
};

TEST_F(ListboxInputTest, AClickSelectsTheRowUnderThePointerAndIsAlwaysReported) {
    const struct {
        int x, y;
        int selected;
        const char* name;
        Strings clicks;
    } cases[] = {
        {300, 140, 1, "Second", {"lb 11111"}},
        {300, 100, 0, "First", {"lb 11111"}},
        {200, 134, 0, "First", {"lb 11111"}},
        {399, 135, 1, "Second", {"lb 11111"}},
        // Row 2 holds no item: the selection stays, the listener is told.
        {300, 199, -1, "", {"lb 11111"}},
        // The right and bottom edges are outside.
        {300, 200, -1, "", {}},
        {400, 140, -1, "", {}},
        {300, 99, -1, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        ScreenStandIn screen;
        CListboxEntityEx* box = MakeBox("lb", &screen);
        Settle();
        Click(c.x, c.y);
        EXPECT_EQ(box->GetSelectedPos(), c.selected);
        EXPECT_EQ(box->GetSelectedName(), c.name);
        EXPECT_EQ(screen.clicks, c.clicks);
        EXPECT_FALSE(box->IsLeftButtonHeld());
        box->Destroy();
        Click(600, 500);
        Settle();
    }
    EXPECT_EQ(CountEntries(Log(), "Error: "), 0u) << Log();
}

TEST_F(ListboxInputTest, OfTwoOverlappingListBoxesOnlyTheHigherTakesTheClick) {
    ScreenStandIn lowScreen, highScreen;
    CListboxEntityEx* low = MakeBox("low", &lowScreen);
    CListboxEntityEx* high = MakeBox("high", &highScreen);
    low->SetZ(1);
    high->SetZ(2);
    Settle();
    Click(300, 140);
    EXPECT_EQ(highScreen.clicks, Strings{"high 11111"});
    EXPECT_TRUE(lowScreen.clicks.empty());
    EXPECT_EQ(high->GetSelectedPos(), 1);
    EXPECT_EQ(low->GetSelectedPos(), -1);
    EXPECT_TRUE(high->IsHovered());
    EXPECT_FALSE(low->IsHovered());

    // Raised above, the other one takes the next click and the hover.
    low->SetZ(3);
    Click(300, 110);
    EXPECT_EQ(lowScreen.clicks, Strings{"low 11111"});
    EXPECT_EQ(highScreen.clicks.size(), 1u);
    EXPECT_EQ(low->GetSelectedPos(), 0);
    EXPECT_EQ(high->GetSelectedPos(), 1);
    EXPECT_TRUE(low->IsHovered());
    EXPECT_FALSE(high->IsHovered());
}

TEST_F(ListboxInputTest, APressHeldWhileCoveredIsReleasedOnlyWhenUncovered) {
    ScreenStandIn screen;
    CListboxEntityEx* box = MakeBox("lb", &screen);
    CListboxEntityEx* cover = MakeBox("cover", nullptr);
    box->SetZ(1);
    cover->SetZ(2);
    cover->Hide();
    Settle();

    Press(300, 140);
    EXPECT_TRUE(box->IsLeftButtonHeld());
    cover->Show();
    Release();
    EXPECT_TRUE(box->IsLeftButtonHeld());
    EXPECT_FALSE(box->IsHovered());

    // Uncovered: the next release lets go; the press before it is a click of its own.
    cover->Hide();
    Click(300, 140);
    EXPECT_FALSE(box->IsLeftButtonHeld());
    EXPECT_EQ(screen.clicks, (Strings{"lb 11111", "lb 11111"}));
}

TEST_F(ListboxInputTest, AListenerThatDeletesTheListBoxDuringItsCall) {
    // Outright, by the screen that owns it.
    OwningScreen* owner = app->GetEntityManager()->Create<OwningScreen>();
    owner->box = std::make_unique<CListboxEntityEx>("owned", owner);
    Place(*owner->box);
    owner->after = [owner] { owner->box.reset(); };
    Settle();
    Click(300, 140);
    EXPECT_EQ(owner->box, nullptr);
    EXPECT_EQ(owner->clicks, Strings{"owned 11111"});

    // Destroyed through the manager, which deletes it a frame later.
    ScreenStandIn screen;
    CListboxEntityEx* box = MakeBox("managed", &screen);
    const std::weak_ptr<void> life = box->GetLifeToken();
    screen.after = [box] { box->Destroy(); };
    Settle();
    Click(300, 140);
    Settle();
    EXPECT_TRUE(life.expired());
    Click(300, 140);
    EXPECT_EQ(screen.clicks, Strings{"managed 11111"});
    EXPECT_EQ(CountEntries(Log(), "Error: "), 0u) << Log();
}

TEST_F(ListboxInputTest, AListenerDeletedWhileItsListBoxLivesOn) {
    auto screen = std::make_unique<ScreenStandIn>();
    Strings heard;
    screen->after = [&] {
        heard = screen->clicks;
        screen.reset();
    };
    CListboxEntityEx* box = MakeBox("lb", screen.get());
    Settle();
    Click(300, 110);
    ASSERT_EQ(screen, nullptr);
    EXPECT_EQ(heard, Strings{"lb 11111"});
    // Under AddressSanitizer a call into the deleted listener would stop here.
    Click(300, 140);
    EXPECT_EQ(box->GetSelectedPos(), 1);
}

} // namespace
