/*
 * Drives an EntityManager frame by frame and checks what it did through a shared journal, where
 * probes log short entries such as "U:a" for an update, "R:a" for a draw, "~a" for a deletion, and
 * "G:a" or "L:a" for focus gained or lost. New entities wait in a pending queue until an Update
 * adopts them; destroyed ones stay allocated until a later Update deletes them. Most tests
 * therefore call Update once to adopt before exercising anything. The journal accumulates across
 * frames, so a test clears it wherever only later entries matter.
 */
#include "EntityTestSupport.h"

#include "EntityManager/AutoRegisterEntity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace entitytest;

namespace {

using Strings = std::vector<std::string>;

using EntityManagerUpdate = ManagerTest;

TEST_F(EntityManagerUpdate, NewEntitiesAreAdoptedAfterTheFrameAndDrawnInIt) {
    Probe* a = Make("a");
    EXPECT_EQ(manager->GetPendingCount(), 1u);
    EXPECT_EQ(manager->GetEntityCount(), 0u);
    // A pending entity is held by the manager but is neither counted nor found by name until it is
    // adopted.
    a->SetName("a");
    EXPECT_EQ(manager->FindByName("a"), nullptr);

    manager->Update(0.25f);
    EXPECT_EQ(Only('U'), Strings{});
    EXPECT_EQ(manager->GetEntityCount(), 1u);
    EXPECT_EQ(manager->FindByName("a"), a);
    EXPECT_TRUE(a->IsInRenderList());
    manager->Render();
    EXPECT_EQ(Only('R'), Strings{"R:a"});

    // Created during an update: waits for the end of the pass, not updated in it.
    a->onUpdate = [&] { Make("b", a); a->onUpdate = nullptr; };
    manager->Update(0.25f);
    EXPECT_EQ(Only('U'), Strings{"U:a"});
    EXPECT_EQ(manager->GetEntityCount(), 2u);
    // b gets no name of its own here and is found under its parent's name followed by a dot.
    EXPECT_EQ(manager->FindByName("a."), manager->GetEntity(1));
    manager->Update(0.25f);
    // The journal was not cleared: the first "U:a" belongs to the previous frame, the other two
    // entries to this one.
    EXPECT_EQ(Only('U'), (Strings{"U:a", "U:a", "U:b"}));
}

// Adoption works on the entities queued when it starts. One that a registration callback queues
// stays pending, so adoption cannot keep extending itself within a frame.
TEST_F(EntityManagerUpdate, EntitiesCreatedDuringAdoptionWaitForTheNextFrame) {
    Probe* first = Make("first");
    first->onRegistration = [&] {
        first->onRegistration = nullptr;
        Make("second");
    };
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetEntityCount(), 1u);
    EXPECT_EQ(manager->GetPendingCount(), 1u);
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetEntityCount(), 2u);
    // Updates run before adoption, so second, adopted at the end of the second frame, has had no
    // update yet.
    EXPECT_EQ(Only('U'), Strings{"U:first"});
}

TEST_F(EntityManagerUpdate, SkipsInactiveDestroyedAndPaused) {
    // One row of the table: a change applied to an adopted parent and child, and the updates
    // expected in the next frame. The rows show that deactivating a parent leaves its child
    // running, while stopping a parent halts the child too.
    struct Case {
        const char* name;
        void (*change)(Probe& parent, Probe& child);
        Strings updated;
    };
    const Case cases[] = {
        {"nothing", [](Probe&, Probe&) {}, {"U:p", "U:c"}},
        {"child inactive", [](Probe&, Probe& c) { c.SetActive(false); }, {"U:p"}},
        {"parent inactive", [](Probe& p, Probe&) { p.SetActive(false); }, {"U:c"}},
        {"parent paused", [](Probe& p, Probe&) { p.Stop(); }, {}},
        {"child paused", [](Probe&, Probe& c) { c.Stop(); }, {"U:p"}},
        {"child destroyed", [](Probe&, Probe& c) { c.Destroy(); }, {"U:p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new manager is constructed before the assignment destroys the old one, so two exist
        // for a moment. Starting afresh keeps one row's state from reaching the next.
        manager = std::make_unique<EntityManager>();
        Probe* p = Make("p");
        Probe* ch = Make("c", p);
        manager->Update(0.0f);
        journal.clear();
        c.change(*p, *ch);
        manager->Update(0.0f);
        EXPECT_EQ(Only('U'), c.updated);
    }
}

TEST_F(EntityManagerUpdate, EntityDestroyedEarlierInPassIsSkippedAndDeletedNextPass) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    manager->Update(0.0f);
    // a updates before b, so b is already dead when its turn comes in the same pass.
    a->onUpdate = [&] { b->Destroy(); };
    manager->Update(0.0f);
    EXPECT_EQ(Only('U'), Strings{"U:a"});
    EXPECT_EQ(manager->GetEntityCount(), 2u);
    EXPECT_EQ(Only('~'), Strings{});
    // The next Update deletes b, so a callback still holding that pointer could call Destroy on
    // freed memory.
    a->onUpdate = nullptr;
    manager->Update(0.0f);
    EXPECT_EQ(Only('~'), Strings{"~b"});
    EXPECT_EQ(manager->GetEntityCount(), 1u);
}

TEST_F(EntityManagerUpdate, DeletionIsDeferredAndChildrenBecomeRoots) {
    // Taken before the first entity exists, so the comparison after manager.reset() shows that
    // each counted object was freed, whether by a pass or with the manager.
    const auto liveBefore = PelorinEngine::CCountBase::GetLiveCount();
    Probe* parent = Make("parent");
    Probe* child = Make("child", parent);
    Probe* grandchild = Make("grandchild", child);
    Probe* other = Make("other", parent);
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetRenderList().size(), 4u);

    child->Destroy();
    // Destroy marks the whole subtree dead at once, but the objects remain in the render list
    // until the next Update. Render has to skip them: of four entries only parent and other are
    // drawn.
    EXPECT_FALSE(grandchild->IsAlive());
    EXPECT_TRUE(child->IsInRenderList());
    EXPECT_EQ(Only('~'), Strings{});
    manager->Render();
    EXPECT_EQ(Only('R').size(), 2u);

    manager->Update(0.0f);
    std::vector<std::string> deleted = Only('~');
    // Sorted so the check does not depend on whether child or grandchild is deleted first.
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (Strings{"~child", "~grandchild"}));
    EXPECT_EQ(parent->GetChildren(), std::vector<CEntity*>{other});
    EXPECT_EQ(manager->GetRenderList().size(), 2u);
    EXPECT_EQ(manager->GetEntityCount(), 2u);

    // Created and destroyed in one frame: adopted but never drawn or updated.
    Probe* brief = Make("brief");
    brief->Destroy();
    manager->Update(0.0f);
    // Reading brief is still valid here: this Update only adopted it, and the next one deletes it.
    EXPECT_FALSE(brief->IsInRenderList());
    manager->Update(0.0f);
    EXPECT_EQ(Only('~').size(), 3u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "U:brief"), 0);

    manager.reset();
    EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), liveBefore);
}

using EntityManagerRender = ManagerTest;

// Layer decides first, so bottom is drawn first in layer 1 despite its Z of 100. inherits sets no
// layer and takes 2 from parent, where its -60 puts it ahead of parent. In layer 3, low at 1
// precedes high at 2.
TEST_F(EntityManagerRender, DrawsByEffectiveLayerThenScreenZ) {
    Probe* high = Make("high");
    high->SetLayer(3.0f);
    high->SetZ(2.0f);
    Probe* low = Make("low");
    low->SetLayer(3.0f);
    low->SetZ(1.0f);
    Probe* parent = Make("parent");
    parent->SetLayer(2.0f);
    parent->SetZ(50.0f);
    Probe* inherits = Make("inherits", parent);
    inherits->SetZ(-60.0f);
    Probe* bottom = Make("bottom");
    bottom->SetLayer(1.0f);
    bottom->SetZ(100.0f);
    manager->Update(0.0f);
    manager->Render();
    EXPECT_EQ(Only('R'), (Strings{"R:bottom", "R:inherits", "R:parent", "R:low", "R:high"}));

    journal.clear();
    // No Update follows this change, so Render itself must restore the order: 5 now places low
    // after high at 2.
    low->SetZ(5.0f);
    manager->Render();
    EXPECT_EQ(Only('R'), (Strings{"R:bottom", "R:inherits", "R:parent", "R:high", "R:low"}));
}

// Comparisons with NaN are false, which breaks the strict weak ordering std::sort requires and
// makes its behaviour undefined. The keys mix both cases: i = 3 has a NaN layer, i = 4 a NaN Z,
// and i = 12 both.
TEST_F(EntityManagerRender, NanKeysDoNotBreakTheSort) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 64; ++i) {
        Probe* p = Make("e");
        p->SetLayer(i % 3 == 0 ? nan : static_cast<float>(i % 5));
        p->SetZ(i % 4 == 0 ? nan : static_cast<float>(64 - i));
    }
    manager->Update(0.0f);
    manager->Render();
    EXPECT_EQ(Only('R').size(), 64u);
    const auto& list = manager->GetRenderList();
    for (std::size_t i = 1; i < list.size(); ++i) {
        // The order counts a NaN layer as 0, so the check maps it the same way before comparing
        // neighbours.
        const float a = std::isnan(list[i - 1]->GetLayer()) ? 0.0f : list[i - 1]->GetLayer();
        const float b = std::isnan(list[i]->GetLayer()) ? 0.0f : list[i]->GetLayer();
        EXPECT_LE(a, b);
    }
}

TEST_F(EntityManagerRender, EntityHiddenDuringThePassSkipsNoOther) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Probe* c = Make("c");
    a->SetZ(1);
    b->SetZ(2);
    c->SetZ(3);
    manager->Update(0.0f);
    // b hides a, which was drawn already: c still comes next.
    b->onRender = [a] { a->SetVisible(false); };
    journal.clear();
    manager->Render();
    EXPECT_EQ(Only('R'), (Strings{"R:a", "R:b", "R:c"}));
}

TEST_F(EntityManagerRender, HideAndVisibleMaintainTheRenderList) {
    Probe* parent = Make("parent");
    Probe* child = Make("child", parent);
    Probe* hiddenChild = Make("hiddenChild", parent);
    manager->Update(0.0f);
    hiddenChild->Hide();
    // Hide on a parent takes its children out of the list too. Show brings back child but not
    // hiddenChild, which was hidden in its own right.
    parent->Hide();
    EXPECT_TRUE(manager->GetRenderList().empty());
    parent->Show();
    EXPECT_TRUE(child->IsInRenderList());
    EXPECT_FALSE(hiddenChild->IsInRenderList());

    // Unlike Hide, SetVisible affects this entity alone and leaves child listed.
    parent->SetVisible(false);
    EXPECT_FALSE(parent->IsInRenderList());
    EXPECT_TRUE(child->IsInRenderList());

    // A render callback that hides a later entry never reads a stale slot.
    parent->SetVisible(true);
    // Z 1 sorts child after parent, so the callback removes an entry the pass has not reached, and
    // adds another during the same pass.
    child->SetZ(1.0f);
    parent->onRender = [&] { child->Hide(); hiddenChild->Show(); };
    journal.clear();
    manager->Render();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "R:child"), 0);
}

using EntityManagerFocus = ManagerTest;

TEST_F(EntityManagerFocus, PushAndPopNotifyTopChanges) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Probe* c = Make("c");
    // Popping from an empty stack notifies nobody.
    manager->PopFocus(a);
    EXPECT_TRUE(journal.empty());

    manager->PushFocus(a);
    manager->PushFocus(b);
    // Pushing the current top again adds a second entry and still sends it a loss followed by a
    // gain.
    manager->PushFocus(b);
    EXPECT_EQ(journal, (Strings{"G:a", "L:a", "G:b", "L:b", "G:b"}));
    EXPECT_EQ(manager->GetFocusStack(), (std::vector<CEntity*>{a, b, b}));

    journal.clear();
    // c is not on the stack: it is told it lost focus, yet the stack stays as it was and the top
    // hears nothing.
    manager->PopFocus(c);
    EXPECT_EQ(journal, Strings{"L:c"});
    EXPECT_EQ(manager->GetFocusStack().size(), 3u);

    journal.clear();
    manager->PopFocus(b);
    EXPECT_EQ(journal, (Strings{"L:b", "G:b"}));
    manager->PushFocus(c);
    journal.clear();
    // The stack is a, b, c, so b leaves from the middle. The top stays c, and no one gains focus.
    manager->PopFocus(b);
    EXPECT_EQ(journal, Strings{"L:b"});
    EXPECT_EQ(manager->GetFocusStack(), (std::vector<CEntity*>{a, c}));
}

TEST_F(EntityManagerFocus, DeadScreensLeaveTheStackEverywhere) {
    Probe* base = Make("base");
    Probe* middle = Make("middle");
    Probe* top = Make("top");
    manager->Update(0.0f);
    manager->PushFocus(base);
    manager->PushFocus(middle);
    manager->PushFocus(top);
    manager->PushFocus(middle);

    // The dead top stands twice; the entity below its last occurrence gains focus.
    journal.clear();
    middle->Destroy();
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetFocusStack(), (std::vector<CEntity*>{base, top}));
    EXPECT_EQ(Only('G'), Strings{"G:top"});
    // Dead entities are removed without a loss notice; only a new living top is notified.
    EXPECT_EQ(Only('L'), Strings{});

    journal.clear();
    // base lies below top, so removing it changes no focus and sends no gain.
    base->Destroy();
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetFocusStack(), (std::vector<CEntity*>{top}));
    EXPECT_EQ(Only('G'), Strings{});
}

// A kind a script owns is deleted outside the manager's pass; it must leave the lists.
TEST_F(EntityManagerFocus, DeletedUnmanagedEntityLeavesRenderListAndStack) {
    Probe* managed = Make("managed");
    manager->Update(0.0f);
    auto owned = std::make_unique<Probe>(journal, "owned");
    // Built directly rather than through the manager, owned is not adopted, so it has to enter the
    // render list by this explicit call.
    owned->UpdateRenderRegistration();
    manager->PushFocus(managed);
    manager->PushFocus(owned.get());
    EXPECT_TRUE(owned->IsInRenderList());
    journal.clear();
    owned.reset();
    EXPECT_EQ(manager->GetRenderList(), std::vector<CEntity*>{managed});
    EXPECT_EQ(manager->GetFocusStack(), std::vector<CEntity*>{managed});
    EXPECT_EQ(Only('G'), Strings{"G:managed"});
    // Would touch freed memory if the list still held owned.
    manager->Render();
}

TEST(AutoRegisterEntity, QueuesItselfOrFailsWithoutManager) {
    // Needs no EntityManager to be alive at this point, since the constructor finds the manager
    // without being handed one.
    EXPECT_THROW(new PelorinEngine::CAutoRegisterEntity(), std::logic_error);
    EntityManager manager;
    auto* e = new PelorinEngine::CAutoRegisterEntity();
    EXPECT_EQ(manager.GetPendingCount(), 1u);
    EXPECT_TRUE(e->IsManagerOwned());
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetEntity(0), e);
}

// A kind whose own constructor fails after the base queued it: the manager lets go of it.
class FailingEntity : public PelorinEngine::CAutoRegisterEntity {
public:
    // The base is fully constructed when this throws, so its destructor runs before the memory is
    // released. That is the last chance to leave the pending queue, which would otherwise keep a
    // dangling pointer.
    FailingEntity() { throw std::runtime_error("cannot load"); }
};

TEST(AutoRegisterEntity, ConstructorThatThrowsLeavesNothingQueued) {
    EntityManager manager;
    EXPECT_THROW(new FailingEntity(), std::runtime_error);
    EXPECT_EQ(manager.GetPendingCount(), 0u);
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetEntityCount(), 0u);
}

// An entity whose destructor looks others up by name, as a dying screen does when it hands
// the focus back.
class LookingProbe : public Probe {
public:
    LookingProbe(Journal& journal, std::string tag, EntityManager& manager, CEntity*& found)
        : Probe(journal, std::move(tag)), manager_(manager), found_(found) {}
    // Calls back into the manager in the middle of a deletion, so its name lookup must not touch
    // entities already freed. Both references must outlive this object.
    ~LookingProbe() override { found_ = manager_.FindByName("a"); }

private:
    EntityManager& manager_;
    CEntity*& found_;
};

TEST_F(EntityManagerFocus, DyingEntityMayLookUpOthersWhileItIsDeleted) {
    Probe* a = Make("a");
    a->SetName("a");
    CEntity* found = nullptr;
    CEntity* b = manager->Create<LookingProbe>(journal, "b", *manager, found);
    manager->Update(0.0f);
    b->Destroy();
    manager->Update(0.0f);
    EXPECT_EQ(found, a);
    // And when the whole manager goes.
    found = nullptr;
    manager->Create<LookingProbe>(journal, "c", *manager, found);
    manager->Update(0.0f);
    // The reset belongs inside the test body: the probe's destructor writes to the local found,
    // which would be gone by fixture teardown. The lookup runs while the manager itself is being
    // destroyed.
    manager.reset();
}

} // namespace
