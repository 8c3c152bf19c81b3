// Game screens and their object lists: registration and owners, lookups by name, objects and
// screens deleted in either order, the angle CreateObject stores, and the picking rule over
// painted textures.
#include "game/GameObjectTestSupport.h"

#include "EntityManager/AutoRegisterEntity.h"
#include "game/GameScreen.h"
#include "game/ObjectPicking.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using gameobjecttest::CAnimation;
using gameobjecttest::CGameObject;
using gameobjecttest::TexturePointer;
using PelorinEngine::CAutoRegisterEntity;
using PelorinEngine::CEntity;
using PelorinEngine::CGameScreen;
using PelorinEngine::FindObjectUnderCursor;
using Objects = std::vector<CGameObject*>;

class GameScreenTest : public gameobjecttest::GameObjectFixture {
protected:
    // Both halves have the same green and differ only in alpha, so a pick can depend on nothing
    // but the alpha of the texel. Column 9 is the last opaque one.
    void SetUp() override {
        GameObjectFixture::SetUp();
        // 20×20, opaque on the left half and clear on the right.
        halfClear_ = Paint("half.bmp", 20, 20, [](int x, int) { return x < 10 ? 0xFF00FF00u : 0x0000FF00u; });
    }

    // A screen the manager has adopted.
    CGameScreen* Screen(const std::string& name = "screen") {
        // The new screen enters itself with the manager, and the update adopts it along with
        // anything else still pending.
        auto* screen = new CGameScreen(name);
        manager_->Update(0.0f);
        return screen;
    }

    // The painted square with its top-left corner at (x, y), made by the screen.
    CGameObject* Square(CGameScreen& screen, const std::string& name, float x, float y, float z) {
        // No hot spot is set, unlike in Solid, so cursor position minus object position gives the
        // texel directly. All squares share the one texture.
        auto animation = std::make_unique<CAnimation>(halfClear_, 1, 0.0f, 0.0f, 0.0f, 20.0f, 20.0f);
        return screen.CreateObject(name, std::move(animation), x, y, z, 0.0f, 1.0f, 1.0f);
    }

    TexturePointer halfClear_;
};

// ---------------------------------------------------------------- the list and the owners

TEST_F(GameScreenTest, RegistrationListsAttachesAndOwnsUntilTheLastListingGoes) {
    CGameScreen* screen = Screen();
    CGameObject* a = Make(Solid(4, 4, 0xFFFFFFFF), 0, 0);
    CGameObject* b = Make(Solid(4, 4, 0xFFFFFFFF), 0, 0);
    screen->RegisterGameObject(a);
    screen->RegisterGameObject(b);
    // The list accepts the same object twice; each registration needs its own unregistering before
    // the owner is cleared.
    screen->RegisterGameObject(a);
    EXPECT_EQ(screen->GetObjects(), (Objects{a, b, a}));
    EXPECT_EQ(a->GetOwner(), screen);
    EXPECT_EQ(a->GetParent(), screen);

    screen->UnregisterGameObject(a);
    EXPECT_EQ(screen->GetObjects(), (Objects{b, a})) << "the first listing goes";
    EXPECT_EQ(a->GetOwner(), screen) << "still listed once";
    screen->UnregisterGameObject(a);
    EXPECT_EQ(screen->GetObjects(), Objects{b});
    EXPECT_EQ(a->GetOwner(), nullptr);
    EXPECT_EQ(a->GetParent(), screen) << "unregistering does not detach";

    // Neither an unlisted object nor one another screen owns changes anything.
    CGameScreen* other = Screen("other");
    CGameObject* c = Make(Solid(4, 4, 0xFFFFFFFF), 0, 0);
    other->RegisterGameObject(c);
    // The object a is on no list any more, and c belongs to the other screen; both calls must
    // leave lists and owners alone.
    screen->UnregisterGameObject(a);
    screen->UnregisterGameObject(c);
    EXPECT_EQ(screen->GetObjects(), Objects{b});
    EXPECT_EQ(other->GetObjects(), Objects{c});
    EXPECT_EQ(c->GetOwner(), other);

    // Registered on a second screen, the object leaves the first one's list.
    screen->RegisterGameObject(c);
    EXPECT_TRUE(other->GetObjects().empty());
    EXPECT_EQ(screen->GetObjects(), (Objects{b, c}));
    EXPECT_EQ(c->GetOwner(), screen);
}

TEST_F(GameScreenTest, NamesFindTheFirstObjectAndUnknownNamesChangeNothing) {
    CGameScreen* screen = Screen();
    CGameObject* first = Square(*screen, "twin", 0, 0, 0);
    CGameObject* second = Square(*screen, "twin", 0, 0, 0);
    CGameObject* kept = Square(*screen, "kept", 0, 0, 0);
    manager_->Update(0.0f);
    EXPECT_EQ(screen->GetObject("twin"), first);
    EXPECT_TRUE(screen->HasObject("kept"));
    EXPECT_EQ(screen->GetObject("none"), nullptr);
    EXPECT_FALSE(screen->HasObject("none"));
    screen->RemoveObject("none");
    screen->DeleteObject("none");
    EXPECT_EQ(screen->GetObjects(), (Objects{first, second, kept}));

    // A weak token tells whether the object still exists without going through its pointer, which
    // may be dangling by then.
    const std::weak_ptr<void> firstLife = first->GetLifeToken();
    // Removing takes the object off the list, its parent and its owner, but keeps it alive. The
    // second twin is now the first match for the name.
    screen->RemoveObject("twin");
    EXPECT_EQ(screen->GetObjects(), (Objects{second, kept}));
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(first->GetOwner(), nullptr);
    EXPECT_FALSE(first->IsDestroyed());

    const std::weak_ptr<void> secondLife = second->GetLifeToken();
    // The same name now means the second twin. It leaves the list at once but is only marked as
    // destroyed; the update below deletes it.
    screen->DeleteObject("twin");
    EXPECT_EQ(screen->GetObjects(), Objects{kept});
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_TRUE(second->IsDestroyed());
    manager_->Update(0.0f);
    EXPECT_TRUE(secondLife.expired());
    EXPECT_FALSE(firstLife.expired()) << "a removed object lives on";
}

// Deleted objects leave the list; a deleted screen leaves no owner behind.
TEST_F(GameScreenTest, ObjectsAndScreensDeletedInEitherOrderLeaveNothingDangling) {
    CGameScreen* screen = Screen();
    CGameObject* a = Square(*screen, "a", 0, 0, 0);
    CGameObject* b = Square(*screen, "b", 0, 0, 0);
    CGameObject* c = Square(*screen, "c", 0, 0, 0);
    manager_->Update(0.0f);
    b->Destroy();
    manager_->Update(0.0f);
    EXPECT_EQ(screen->GetObjects(), (Objects{a, c}));

    // Taken off the screen but still listed, the object outlives the screen.
    c->Detach();
    const std::weak_ptr<void> cLife = c->GetLifeToken();
    screen->Destroy();
    manager_->Update(0.0f);
    ASSERT_FALSE(cLife.expired());
    // A remaining owner pointer would lead to the deleted screen, and deleting c below would then
    // reach into a list that is gone.
    EXPECT_EQ(c->GetOwner(), nullptr);
    c->Destroy();
    manager_->Update(0.0f);
    EXPECT_TRUE(cLife.expired());
}

TEST_F(GameScreenTest, CreateObjectStoresTheAngleInRadiansWithSinglePrecisionPi) {
    CGameScreen* screen = Screen();
    // The angle goes in as degrees and is compared for exact equality as a float, so a conversion
    // that rounds differently fails.
    const struct {
        float degrees;
        float radians;
    } cases[] = {{180.0f, 3.1415927f}, {-90.0f, -1.5707964f}, {0.0f, 0.0f}, {360.0f, 6.2831855f}};
    for (const auto& c : cases) {
        CGameObject* object = screen->CreateObject("o", Solid(4, 4, 0xFFFFFFFF), 1.0f, 2.0f, 3.0f, c.degrees, 0.5f, 2.0f);
        EXPECT_EQ(object->GetAngle(), c.radians) << c.degrees;
        EXPECT_EQ(object->GetX(), 1.0f);
        EXPECT_EQ(object->GetY(), 2.0f);
        EXPECT_EQ(object->GetZ(), 3.0f);
        EXPECT_EQ(object->GetScaleX(), 0.5f);
        EXPECT_EQ(object->GetScaleY(), 2.0f);
        EXPECT_EQ(object->GetOwner(), screen);
        EXPECT_EQ(object->GetParent(), screen);
        EXPECT_EQ(screen->GetObjects().back(), object);
    }
}

// ---------------------------------------------------------------- picking

// Objects a and b lie on each other at (100, 100); the cursor is on their opaque half unless
// a case moves it.
TEST_F(GameScreenTest, PickingTakesTheFirstPickableHitWithTheGreatestScreenZ) {
    // The references let a case change the test's own locals, such as the cursor's x and the
    // ignored names, before the pick.
    struct Scene {
        CGameObject& a;
        CGameObject& b;
        CEntity& parent;
        std::set<std::string>& ignored;
        float& x;
    };
    const struct Case {
        const char* name;
        std::function<void(Scene&)> arrange;
        const char* picked;
    } cases[] = {
        {"equal z: the one registered first", [](Scene&) {}, "a"},
        {"greater screen z wins whatever the layers",
         [](Scene& s) {
             // If the layer counted, a would win with 10 + 5 against 10.5; only the z may decide.
             s.a.SetZ(10.0f);
             s.a.SetLayer(5.0f);
             s.b.SetZ(10.5f);
         },
         "b"},
        {"screen z counts the parent's z",
         [](Scene& s) {
             // The object's own z of 0 plus the parent's 1 beats 0.5.
             s.parent.SetZ(1.0f);
             s.a.AttachTo(&s.parent);
             s.b.SetZ(0.5f);
         },
         "a"},
        {"opacity 0", [](Scene& s) { s.a.SetOpacity(0.0f); }, "b"},
        {"parent's screen opacity 0",
         [](Scene& s) {
             s.parent.SetOpacity(0.0f);
             s.a.AttachTo(&s.parent);
         },
         "b"},
        {"hidden ancestor",
         [](Scene& s) {
             s.parent.Hide();
             s.a.AttachTo(&s.parent);
         },
         "b"},
        {"not visible", [](Scene& s) { s.a.SetVisible(false); }, "b"},
        {"destroyed, not yet deleted", [](Scene& s) { s.a.Destroy(); }, "b"},
        {"ignored name", [](Scene& s) { s.ignored.insert("a"); }, "b"},
        {"both ignored", [](Scene& s) { s.ignored = {"a", "b"}; }, "none"},
        {"clear pixel of the nearer one",
         [](Scene& s) {
             // With b at 95, the cursor at 105 meets its texel 10, the first clear column, so the
             // pick falls through to a, where it meets texel 5.
             s.b.SetZ(1.0f);
             s.b.SetX(95.0f);
         },
         "a"},
        {"nothing under the cursor", [](Scene& s) { s.x = 300.0f; }, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGameScreen* screen = Screen();
        CGameObject* a = Square(*screen, "a", 100, 100, 0);
        CGameObject* b = Square(*screen, "b", 100, 100, 0);
        auto* parent = new CAutoRegisterEntity();
        // Attached to the screen so that it is destroyed along with it at the end of the round.
        parent->AttachTo(screen);
        std::set<std::string> ignored;
        float x = 105.0f;
        Scene scene{*a, *b, *parent, ignored, x};
        c.arrange(scene);
        // Taken after the arrangement and with no update in between, so a destroyed object is
        // still on the list and the picker itself has to pass over it.
        Objects objects = screen->GetObjects();
        // A null entry at the front must be skipped as well. The list is a copy, so the screen's
        // own is not changed.
        objects.insert(objects.begin(), nullptr);
        const CGameObject* picked = FindObjectUnderCursor(objects, ignored, x, 110.0f);
        EXPECT_EQ(picked ? picked->GetName() : "none", c.picked);
        screen->Destroy();
        manager_->Update(0.0f);
    }
}

} // namespace
