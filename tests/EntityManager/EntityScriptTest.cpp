/*
 * Runs Lua chunks through the script host and checks in C++ what they did to entities, vectors and
 * rectangles. A chunk leaves its results in script globals, which the test reads back by name,
 * while script failures are counted through Errors(). The factory the scripts call is given no
 * manager; it finds the one the fixture has built, so that must exist first. Created entities
 * belong to that manager and scripts hold references to them, which is why several tests compare
 * what a script still names with what the manager still owns.
 */
#include "script/ScriptTestSupport.h"

#include "EntityManager/AutoRegisterEntity.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "platform/pgeRect.h"
#include "platform/pgeVector.h"
#include "script/ScriptErrorRepeats.h"

#include <memory>

using namespace scripttest;
using PelorinEngine::CCountBase;
using PelorinEngine::CEntity;
using PelorinEngine::EntityManager;

namespace {

class EntityScriptTest : public ScriptTest {
protected:
    float Number(const char* name) const { return luabind::object_cast<float>(Global(name)); }
    bool Bool(const char* name) const { return luabind::object_cast<bool>(Global(name)); }

    // Built before SetUp runs and destroyed after TearDown, as a member of the derived fixture.
    // Tests that need it gone sooner reset it themselves.
    std::unique_ptr<EntityManager> manager = std::make_unique<EntityManager>();
};

// Screen values are composed when read, so root:SetX(300), made last, still counts. The child
// lands at 300 + 10 * 2 = 320 and 50 - 5 * 2 = 40, the leaf at 320 + 1 * 2 = 322 and 40 + 2 * 2 =
// 44. Opacities multiply (0.5 * 1 * 0.5 = 0.25), and the leaf, given no layer, reports the root's
// 4.
TEST_F(EntityScriptTest, ScriptBuildsTreeAndReadsComposedValues) {
    Scripts().DoString(R"(
        root = CreateAutoRegisterEntity()
        root:SetName('root')
        root:SetXY(100, 50)
        root:SetScale(2)
        root:SetOpacity(0.5)
        root:SetLayer(4)
        child = CreateAutoRegisterEntity()
        child:SetName('child')
        child:AttachTo(root)
        child:SetXY(10, -5)
        child:SetZ(3)
        leaf = CreateAutoRegisterEntity()
        leaf:AttachTo(child)
        leaf:SetXY(1, 2)
        leaf:SetOpacity(0.5)
        root:SetX(300)
        childX, childY = child:GetScrX(), child:GetScrY()
        leafX, leafY = leaf:GetScrX(), leaf:GetScrY()
        leafOpacity, leafLayer, leafScale = leaf:GetScrOpacity(), leaf:GetLayer(), leaf:GetScrScaleX()
        parentName = leaf:GetParent():GetName()
        rootHasParent = root:GetParent() ~= nil
        hasChilds = root:HasChilds()
    )");
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : Errors()[0]);
    EXPECT_EQ(Number("childX"), 320.0f);
    EXPECT_EQ(Number("childY"), 40.0f);
    EXPECT_EQ(Number("leafX"), 322.0f);
    EXPECT_EQ(Number("leafY"), 44.0f);
    EXPECT_EQ(Number("leafOpacity"), 0.25f);
    EXPECT_EQ(Number("leafLayer"), 4.0f);
    EXPECT_EQ(Number("leafScale"), 2.0f);
    EXPECT_EQ(luabind::object_cast<std::string>(Global("parentName")), "child");
    EXPECT_FALSE(Bool("rootHasParent"));
    EXPECT_TRUE(Bool("hasChilds"));
    EXPECT_EQ(manager->GetPendingCount(), 3u);

    // The three entities have been pending until now; this Update takes them in, so that Render
    // finds them to draw.
    manager->Update(0.0f);
    manager->Render();
    EXPECT_EQ(manager->GetRenderList().size(), 3u);
    // Hiding the root hides its descendants too, and the render list is empty at once, with no
    // Update in between.
    Scripts().DoString("root:Hide() hiddenLeaf = leaf:IsHidden() visibleLeaf = leaf:IsVisible()");
    EXPECT_TRUE(Bool("hiddenLeaf"));
    EXPECT_FALSE(Bool("visibleLeaf"));
    EXPECT_TRUE(manager->GetRenderList().empty());
    Scripts().DoString("root = nil child = nil leaf = nil");
}

TEST_F(EntityScriptTest, UsingDeletedEntityIsScriptErrorAndEngineGoesOn) {
    Scripts().DoString(R"(
        parent = CreateAutoRegisterEntity()
        kid = CreateAutoRegisterEntity()
        kid:AttachTo(parent)
        keeper = CreateAutoRegisterEntity()
        parent:Destroy()
    )");
    // Destruction is deferred: the first Update still counts all three entities, the second leaves
    // just the keeper, since the kid goes with its parent.
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetEntityCount(), 3u);
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetEntityCount(), 1u);

    // A dead entity is tried as the object of a call and, in the last line, as the argument of a
    // call on a live one.
    const char* uses[] = {
        "parent:SetX(5)",
        "kid:GetScrX()",
        "parent:Destroy()",
        "keeper:AttachTo(kid)",
    };
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        // Each use's error whole, although they fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        // Counted after the flush, so that entries the flush may add are not taken for this use's
        // error.
        const std::size_t before = Errors().size();
        Scripts().DoString(use);
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_TRUE(Contains(errors.back(), "entity no longer exists")) << errors.back();
    }

    // The keeper still works after the failures, and the refused AttachTo has left it without a
    // parent.
    Scripts().DoString("keeper:SetX(7) keeperX = keeper:GetX() keeperParent = keeper:GetParent()");
    EXPECT_EQ(Number("keeperX"), 7.0f);
    EXPECT_TRUE(IsNil("keeperParent"));
    manager->Update(0.0f);
    manager->Render();
    Scripts().DoString("parent = nil kid = nil keeper = nil");
}

// Dropping the last script reference and collecting must free the reference alone. The live count
// stays one up, both while the entity is pending and after Update, until the manager goes and
// deletes it.
TEST_F(EntityScriptTest, CollectorNeverDeletesManagedEntities) {
    const auto live = CCountBase::GetLiveCount();
    Scripts().DoString("local e = CreateAutoRegisterEntity() e:SetName('kept') e = nil collectgarbage('collect')");
    EXPECT_EQ(CCountBase::GetLiveCount(), live + 1);
    manager->Update(0.0f);
    Scripts().DoString("collectgarbage('collect')");
    ASSERT_NE(manager->FindByName("kept"), nullptr);
    manager.reset();
    EXPECT_EQ(CCountBase::GetLiveCount(), live);
}

TEST_F(EntityScriptTest, GetPositionOnlyOnAutoRegisterEntities) {
    // Lives on the stack, outside the manager; the script gets a reference to it, not ownership.
    CEntity plain;
    plain.SetXY(3, 4);
    PelorinEngine::SetScriptGlobal("plain", luabind::object(L, PelorinEngine::MakeEntityRef(&plain)));
    Scripts().DoString("auto = CreateAutoRegisterEntity() auto:SetXY(5, 6)");
    Scripts().DoString("local p = plain:GetPos() plainX = p.x");
    Scripts().DoString("local p = auto:GetPosition() autoY = p.y");
    Scripts().DoString("local p = auto:GetPos() autoX = p.x");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(Number("plainX"), 3.0f);
    EXPECT_EQ(Number("autoY"), 6.0f);
    EXPECT_EQ(Number("autoX"), 5.0f);
    // GetPos has just worked on the same object, so the error is about this one method, bound for
    // auto-register entities alone.
    Scripts().DoString("plain:GetPosition()");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Contains(Errors()[0], "No matching overload")) << Errors()[0];
    // Drops the script's reference while the entity still exists, before it leaves scope.
    Scripts().DoString("plain = nil auto = nil collectgarbage('collect')");
}

// Every member of the script class, called from a script on an entity of each kind it may
// meet: none may fail for want of a registered class.
TEST_F(EntityScriptTest, EveryMemberOfTheEntityClassRunsFromAScript) {
    // Without a parent, screen setters write the local values, so x goes 1, 3, 5, 7 and y goes 2,
    // 4, 6, 8; the last of each is what the getters must return. The sums put into the table just
    // have to evaluate. The parent check needs == to hold between the reference GetParent returns
    // and the one the script kept.
    Scripts().DoString(R"(
        parent = CreateAutoRegisterEntity()
        e = CreateAutoRegisterEntity()
        e:SetX(1) e:SetY(2) e:SetXY(3, 4) e:SetScrXY(5, 6) e:SetScrX(7) e:SetScrY(8)
        results = { e:GetX(), e:GetY(), e:GetScrX(), e:GetScrY(), e:GetPos().x, e:GetPosition().y }
        e:SetScale(2) e:SetScaleX(3) e:SetScaleY(4) e:SetScrScaleX(5) e:SetScrScaleY(6)
        table.insert(results, e:GetScale() + e:GetScaleX() + e:GetScaleY() + e:GetScrScaleX() + e:GetScrScaleY())
        e:SetAngle(0.5) e:SetScrAngle(0.25)
        table.insert(results, e:GetAngle() + e:GetScrAngle())
        e:SetOpacity(0.5)
        table.insert(results, e:GetOpacity() + e:GetScrOpacity())
        e:SetZ(1) e:SetScrZ(2) e:SetLayer(3)
        table.insert(results, e:GetZ() + e:GetScrZ() + e:GetLayer())
        e:SetVisible(true) e:SetActive(true)
        flags = { e:IsVisible(), e:IsHidden(), e:IsPaused(), e:IsActive(), parent:HasChilds() }
        e:Hide() e:Show() e:Stop() e:Go()
        e:AttachTo(parent)
        hasParent = e:GetParent() == parent and parent:HasChilds()
        e:Detach()
        e:SetName('probe')
        name = e:GetName()
        e:DestroyEffectors() e:DestroyChildren()
        e:Destroy() parent:Destroy()
        e, parent = nil, nil
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_TRUE(Bool("hasParent"));
    EXPECT_EQ(luabind::object_cast<std::string>(Global("name")), "probe");
    EXPECT_EQ(luabind::object_cast<float>(Global("results")[1]), 7.0f);
    EXPECT_EQ(luabind::object_cast<float>(Global("results")[5]), 7.0f);
    EXPECT_EQ(luabind::object_cast<float>(Global("results")[6]), 8.0f);
}

TEST_F(EntityScriptTest, VectorsAndRectsAreValuesWithTheirOperators) {
    // The arithmetic has to yield new vectors: a.x is set to 30 at the very end, and the earlier
    // results must not follow it. The collection in the middle runs while the result of rotating a
    // temporary is still held, and that result is read again below. Angle with nil or no argument
    // gives the vector's own direction, a quarter turn for (0, 2).
    Scripts().DoString(R"(
        a, b = Vector(3, 4), Vector(1, -2)
        sum, diff, scaled, halved, negated = a + b, a - b, a * 2, a / 2, -a
        length, same, different = a:Length(), a == Vector(3, 4), a == b
        up = Vector(1, 0) angle = up:Angle(Vector(0, 1)) direction = Vector(0, 2):Angle(nil)
        turned = Vector(1, 0):Rotate(math.pi / 2)
        collectgarbage('collect')
        spun = Vector(2, 0) spunBack = spun:Rotate(math.pi) sameObject = rawequal(spun, spunBack) or spun == spunBack
        spunBack.x = 7
        spunX = spun.x
        directionNoArgument = Vector(0, 2):Angle()
        empty = Vector()
        r = Rect(1, 2, 3, 4) r.x2 = 10 blank = Rect()
        a.x = 30
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    const auto vec = [&](const char* name) { return luabind::object_cast<pgeVector>(Global(name)); };
    EXPECT_EQ(vec("sum"), pgeVector(4, 2));
    EXPECT_EQ(vec("diff"), pgeVector(2, 6));
    EXPECT_EQ(vec("scaled"), pgeVector(6, 8));
    EXPECT_EQ(vec("halved"), pgeVector(1.5f, 2));
    EXPECT_EQ(vec("negated"), pgeVector(-3, -4));
    EXPECT_EQ(vec("empty"), pgeVector(0, 0));
    EXPECT_EQ(vec("a"), pgeVector(30, 4)) << "fields are writable; the results above were copies";
    EXPECT_EQ(Number("length"), 5.0f);
    EXPECT_TRUE(Bool("same"));
    EXPECT_FALSE(Bool("different"));
    EXPECT_NEAR(Number("angle"), 1.5707964f, 1e-6f);
    EXPECT_NEAR(Number("direction"), 1.5707964f, 1e-6f);
    EXPECT_NEAR(Number("directionNoArgument"), 1.5707964f, 1e-6f);
    // True for equal values as well as for one shared object; the write of 7 through the returned
    // vector, seen in the original, is what tells them apart.
    EXPECT_TRUE(Bool("sameObject"));
    EXPECT_EQ(Number("spunX"), 7.0f) << "Rotate gives back the vector itself";
    EXPECT_NEAR(vec("turned").x, 0.0f, 1e-6f);
    EXPECT_NEAR(vec("turned").y, 1.0f, 1e-6f);
    const auto rect = luabind::object_cast<pgeRect>(Global("r"));
    // The corners are 1, 2, 10 and 4, since the script replaced x2 = 3; the sum is 17.
    EXPECT_EQ(rect.x1 + rect.y1 + rect.x2 + rect.y2, 1.0f + 2 + 10 + 4);
    EXPECT_EQ(luabind::object_cast<pgeRect>(Global("blank")).x2, 0.0f);

    // Wrong operands are script errors, not crashes.
    for (const char* bad : {"x = Vector(1, 2) + 3", "x = Vector(1, 2) * Vector(1, 1)", "x = Vector('a', {})",
                            "x = Rect(1, 2)", "x = Vector(1, 2):Rotate()"}) {
        SCOPED_TRACE(bad);
        const size_t before = Errors().size();
        Scripts().DoString(bad);
        EXPECT_EQ(Errors().size(), before + 1);
    }
    // One nil clears the whole list, as Lua fills the missing values with nil.
    Scripts().DoString("a, b, sum, diff, scaled, halved, negated, turned, empty, r, blank, up, spun, spunBack = nil "
                       "collectgarbage()");
}

TEST_F(EntityScriptTest, AttachToSelfOrDescendantWarnsAndKeepsTree) {
    Scripts().DoString(R"(
        a = CreateAutoRegisterEntity()
        b = CreateAutoRegisterEntity()
        b:AttachTo(a)
        a:AttachTo(b)
        a:AttachTo(a)
        aHasParent = a:GetParent() ~= nil
        a = nil b = nil
    )");
    // A refused attachment is logged as a warning and does not stop the chunk, so the lines after
    // it still run.
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(Bool("aHasParent"));
    std::size_t warnings = 0;
    for (const std::string& e : NewEntries())
        warnings += StartsWith(e, "Warning: ") ? 1 : 0;
    // One for attaching a to its own child b, one for attaching a to itself.
    EXPECT_EQ(warnings, 2u);
}

TEST_F(EntityScriptTest, FactoryWithoutManagerIsScriptError) {
    // Must come before the chunk, so that the factory finds no manager. The error ends the chunk
    // before the assignment, which is why the global stays nil.
    manager.reset();
    Scripts().DoString("made = CreateAutoRegisterEntity()");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Contains(Errors()[0], "entity manager does not exist")) << Errors()[0];
    EXPECT_TRUE(IsNil("made"));
}

} // namespace
