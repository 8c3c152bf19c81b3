/*
 * Checks the entity tree directly in C++, with entities on the stack and no manager. Local values
 * are set along a parent chain and the screen values composed from them are compared with
 * hand-worked results, then screen values are set and the local ones read back. Further tests
 * cover what is inherited, how attaching and detaching change both ends of a link, and how
 * destruction marks entities without deleting them.
 */
#include "EntityTestSupport.h"

#include "EntityManager/CountBase.h"

#include <cmath>

using namespace entitytest;

namespace {

constexpr float kHalfPi = 1.57079632679f;

TEST(EntityScreenValues, RootReportsItsLocalValues) {
    CEntity root;
    root.SetXY(3.5f, -2.0f);
    root.SetZ(4.0f);
    root.SetAngle(0.75f);
    root.SetOpacity(0.5f);
    root.SetScaleX(2.0f);
    root.SetScaleY(0.25f);
    EXPECT_EQ(root.GetScrX(), 3.5f);
    EXPECT_EQ(root.GetScrY(), -2.0f);
    EXPECT_EQ(root.GetScrXNoRotation(), 3.5f);
    EXPECT_EQ(root.GetScrZ(), 4.0f);
    EXPECT_EQ(root.GetScrAngle(), 0.75f);
    EXPECT_EQ(root.GetScrOpacity(), 0.5f);
    EXPECT_EQ(root.GetScrScaleX(), 2.0f);
    EXPECT_EQ(root.GetScrScaleY(), 0.25f);
    // With scales 2 and 0.25 the single figure is the larger one, as it is for 1 and 6 in the next
    // test.
    EXPECT_EQ(root.GetScale(), 2.0f);
}

TEST(EntityScreenValues, ComposeUpTheChain) {
    CEntity a, b, c;
    b.AttachTo(&a);
    c.AttachTo(&b);
    a.SetXY(100.0f, 50.0f);
    a.SetScale(2.0f);
    a.SetZ(1.0f);
    a.SetAngle(0.5f);
    a.SetOpacity(0.5f);
    b.SetXY(10.0f, -4.0f);
    b.SetScaleX(0.5f);
    b.SetScaleY(3.0f);
    b.SetZ(2.5f);
    b.SetAngle(-0.5f);
    b.SetOpacity(0.5f);
    c.SetXY(8.0f, 1.0f);

    // Depth and angle add up (1 + 2.5 + 0 and 0.5 - 0.5 + 0), while opacity and scale multiply:
    // 0.5 * 0.5 * 1, and per axis 2 * 0.5 = 1 and 2 * 3 = 6.
    EXPECT_EQ(c.GetScrZ(), 3.5f);
    EXPECT_EQ(c.GetScrAngle(), 0.0f);
    EXPECT_EQ(c.GetScrOpacity(), 0.25f);
    EXPECT_EQ(c.GetScrScaleX(), 1.0f);
    EXPECT_EQ(c.GetScrScaleY(), 6.0f);
    EXPECT_EQ(c.GetScrScale(), 6.0f);
    // Angles are ignored: offsets scale and add.
    EXPECT_EQ(c.GetScrXNoRotation(), 100.0f + 20.0f + 8.0f);
    EXPECT_EQ(c.GetScrYNoRotation(), 50.0f - 8.0f + 6.0f);

    // Each step rounded to float, as the formulas are written.
    const float bx = 100.0f + (10.0f * 2.0f) * std::cos(0.5f) - (-4.0f * 2.0f) * std::sin(0.5f);
    // An offset is scaled by its parent's screen scale, then turned by the parent's screen angle.
    // For c that angle is 0 and the scale is (1, 6), so its offset simply adds (8, 6).
    const float by = 50.0f + (10.0f * 2.0f) * std::sin(0.5f) + (-4.0f * 2.0f) * std::cos(0.5f);
    EXPECT_EQ(b.GetScrX(), bx);
    EXPECT_EQ(b.GetScrY(), by);
    EXPECT_EQ(c.GetScrX(), bx + (8.0f * 1.0f) * std::cos(0.0f) - (1.0f * 6.0f) * std::sin(0.0f));
    EXPECT_EQ(c.GetScrY(), by + (8.0f * 1.0f) * std::sin(0.0f) + (1.0f * 6.0f) * std::cos(0.0f));

    // Moving the root moves every descendant.
    a.SetX(200.0f);
    // Compared with tolerance because the 100 is added here in another order than in the chain,
    // which may round differently.
    EXPECT_FLOAT_EQ(c.GetScrX(), bx + 100.0f + 8.0f);
}

TEST(EntityScreenValues, RotatedScaledParentAndInverse) {
    CEntity parent, child;
    child.AttachTo(&parent);
    parent.SetXY(100.0f, 50.0f);
    parent.SetAngle(kHalfPi);
    parent.SetScale(2.0f);
    child.SetXY(10.0f, 0.0f);
    // The offset (10, 0) doubles to (20, 0), and a quarter turn makes it (0, 20).
    EXPECT_NEAR(child.GetScrX(), 100.0f, 1e-4);
    EXPECT_NEAR(child.GetScrY(), 70.0f, 1e-4);

    // Cleared first, so that the 10 read back can come from SetScrXY alone.
    child.SetXY(0.0f, 0.0f);
    child.SetScrXY(100.0f, 70.0f);
    EXPECT_NEAR(child.GetX(), 10.0f, 1e-4);
    EXPECT_NEAR(child.GetY(), 0.0f, 1e-4);

    child.SetScrZ(7.0f);
    // The screen setter converts once, at the call: with the parent at 0 it stored 7, which now
    // shows as 3 + 7.
    parent.SetZ(3.0f);
    EXPECT_EQ(child.GetScrZ(), 10.0f);
    child.SetScrAngle(kHalfPi + 1.0f);
    EXPECT_FLOAT_EQ(child.GetAngle(), 1.0f);
    child.SetScrScaleX(6.0f);
    child.SetScrScaleY(1.0f);
    EXPECT_EQ(child.GetScaleX(), 3.0f);
    EXPECT_EQ(child.GetScaleY(), 0.5f);
}

// A parent scale of 0 leaves the affected axis alone instead of dividing by zero.
TEST(EntityScreenValues, ZeroParentScaleKeepsLocalValues) {
    CEntity parent, child;
    child.AttachTo(&parent);
    parent.SetScaleX(0.0f);
    child.SetXY(4.0f, 5.0f);
    child.SetScaleX(1.5f);
    // The parent's y scale is still 1, so y takes the 40, while x keeps its 4.
    child.SetScrXY(30.0f, 40.0f);
    EXPECT_EQ(child.GetX(), 4.0f);
    EXPECT_EQ(child.GetY(), 40.0f);
    child.SetScrScaleX(9.0f);
    EXPECT_EQ(child.GetScaleX(), 1.5f);
    EXPECT_TRUE(std::isfinite(child.GetScrX()));
}

TEST(EntityDerivedValues, LayerOpacityNamesAndFlags) {
    CEntity a, b, c;
    b.AttachTo(&a);
    c.AttachTo(&b);
    EXPECT_EQ(c.GetLayer(), 0.0f);
    a.SetLayer(5.0f);
    // With no layer set on c or b, the lookup climbs to a; a layer of c's own then wins.
    EXPECT_EQ(c.GetLayer(), 5.0f);
    c.SetLayer(2.0f);
    EXPECT_EQ(c.GetLayer(), 2.0f);

    struct { float in, stored; } opacities[] = {{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}};
    for (auto o : opacities) {
        c.SetOpacity(o.in);
        EXPECT_EQ(c.GetOpacity(), o.stored) << o.in;
    }

    a.SetName("a");
    c.SetName("c");
    // An unnamed entity still takes its place in the path, hence the two dots.
    EXPECT_EQ(c.GetFullName(), "a..c");
    b.SetName("b");
    EXPECT_EQ(c.GetFullName(), "a.b.c");

    a.Stop();
    EXPECT_TRUE(c.IsPaused());
    EXPECT_FALSE(c.IsActive());
    // Undoes the inherited pause, so that the next check shows SetActive on its own. That flag
    // stays with a, whereas Stop reaches the descendants; Hide and SetVisible differ in the same
    // way below.
    a.Go();
    a.SetActive(false);
    EXPECT_TRUE(c.IsActive());
    a.Hide();
    EXPECT_TRUE(c.IsHidden());
    EXPECT_FALSE(c.IsVisible());
    a.Show();
    a.SetVisible(false);
    EXPECT_TRUE(c.IsVisible());
}

TEST(EntityHierarchy, AttachDetachKeepBothSidesInStep) {
    CEntity p, q, c1, c2;
    c1.AttachTo(&p);
    c2.AttachTo(&p);
    c1.AttachTo(&p);
    // Attaching again to the same parent moves c1 to the end and adds no second entry.
    ASSERT_EQ(p.GetChildren(), (std::vector<CEntity*>{&c2, &c1}));
    // A null parent is ignored; Detach is the way to leave.
    c2.AttachTo(nullptr);
    EXPECT_EQ(c2.GetParent(), &p);
    c2.AttachTo(&q);
    EXPECT_EQ(p.GetChildren(), (std::vector<CEntity*>{&c1}));
    EXPECT_EQ(c2.GetParent(), &q);
    c1.Detach();
    EXPECT_FALSE(p.HasChilds());
    EXPECT_EQ(c1.GetParent(), nullptr);
    {
        // Dies while c1 is still attached, and must clear c1's parent pointer as it goes.
        CEntity temp;
        c1.AttachTo(&temp);
    }
    EXPECT_EQ(c1.GetParent(), nullptr);
}

TEST(EntityHierarchy, AttachingToSelfOrDescendantIsRefused) {
    CEntity a, b, c;
    b.AttachTo(&a);
    c.AttachTo(&b);
    for (CEntity* target : {&a, &b, &c}) {
        a.AttachTo(target);
        EXPECT_EQ(a.GetParent(), nullptr);
    }
    // Refused as well for an entity that already has a parent, which it keeps.
    b.AttachTo(&c);
    EXPECT_EQ(b.GetParent(), &a);
    EXPECT_EQ(a.GetChildren(), (std::vector<CEntity*>{&b}));
    EXPECT_EQ(c.GetParent(), &b);
}

// Answers true to the query by which DestroyEffectors picks out its children.
class Effector : public CEntity {
protected:
    bool IsEffector() const override { return true; }
};

TEST(EntityHierarchy, DestroyMarksSubtreeAndChildHelpersDetach) {
    CEntity root, e1, text, grandchild;
    Effector fx1, fx2;
    fx1.AttachTo(&root);
    text.AttachTo(&root);
    // Effectors stand on both sides of the text, so removing one during the walk must not skip or
    // end it.
    fx2.AttachTo(&root);
    root.DestroyEffectors();
    EXPECT_EQ(root.GetChildren(), (std::vector<CEntity*>{&text}));
    EXPECT_FALSE(fx1.IsAlive());
    EXPECT_FALSE(fx2.IsAlive());
    EXPECT_TRUE(text.IsAlive());

    e1.AttachTo(&root);
    grandchild.AttachTo(&e1);
    root.DestroyChildren();
    EXPECT_FALSE(root.HasChilds());
    EXPECT_FALSE(text.IsAlive());
    EXPECT_FALSE(grandchild.IsAlive());
    // Only direct children are detached; deeper ones are marked dead but keep their parent.
    EXPECT_EQ(grandchild.GetParent(), &e1);
    EXPECT_TRUE(root.IsAlive());

    root.Destroy();
    EXPECT_FALSE(root.IsAlive());
    EXPECT_FALSE(root.IsVisible());
    EXPECT_FALSE(root.IsActive());
}

TEST(EntityCount, CountsLiveEntities) {
    const auto before = PelorinEngine::CCountBase::GetLiveCount();
    {
        CEntity a, b;
        EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), before + 2);
    }
    EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), before);
}

} // namespace
