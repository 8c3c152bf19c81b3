// Composition elements driven directly: the colour and status of what they draw, the
// corners of their quads through hot spot, scale, rotation, position and parent elements,
// frames that follow the effector's clock, rewinding, and the faults of parent links.
#include "CompositionTestSupport.h"

#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

using namespace compositiontest;

namespace {

class CompositionElementTest : public CompositionFixture {
protected:
    void SetUp() override {
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        ASSERT_TRUE(WriteBmp24(dir_ / "Strip.bmp", 16, 8, std::vector<uint8_t>(16 * 8 * 3, 0x40)));
        CompositionFixture::SetUp();
    }
    void TearDown() override {
        CompositionFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // Two 8×8 frames side by side on a 16×8 texture: frame 0 spans u 0..0.5, frame 1 u 0.5..1.
    static ElementPtr StripElement() {
        return CCompositionElement::Create(std::make_shared<CAnimation>(
            PelorinEngine::CResourceManager::GetInstance().GetTexture("Strip.bmp", false), 2, 10.0f, 0.0f, 0.0f, 8.0f,
            8.0f));
    }

    static void ExpectCorners(const CCompositionElement& element, const float (&xy)[4][2]) {
        const pgeQuad& q = element.GetRenderQuad();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(q.v[i].x, xy[i][0], 1e-3f);
            EXPECT_NEAR(q.v[i].y, xy[i][1], 1e-3f);
        }
    }
};

TEST_F(CompositionElementTest, RenderColourAndStatus) {
    const struct Case {
        const char* name;
        bool animation;
        std::uint32_t animationColor;
        std::optional<std::uint32_t> blend;
        float opacity, multiplier;
        RenderStatus status;
        std::optional<std::uint32_t> drawn;
    } cases[] = {
        {"half opacity halves the alpha", true, 0x80FF0000, {}, 0.5f, 1.0f, RenderStatus::Drawn, 0x40FF0000},
        {"below 0.01 nothing is drawn", true, 0x80FF0000, {}, 0.5f, 0.019f, RenderStatus::TooTransparent, {}},
        {"0.01 itself is drawn", true, 0xC8FF0000, {}, 0.5f, 0.02f, RenderStatus::Drawn, 0x02FF0000},
        {"an alpha below 100 at 0.01 becomes 0", true, 0x63FF0000, {}, 0.5f, 0.02f, RenderStatus::Drawn, 0x00FF0000},
        {"the blend colour replaces the animation's", true, 0x80FF0000, 0xFF00FF00, 1.0f, 1.0f, RenderStatus::Drawn,
         0xFF00FF00},
        {"no animation draws nothing", false, 0, {}, 1.0f, 1.0f, RenderStatus::NoTexture, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementPtr element = CCompositionElement::Create(c.animation ? Picture(20, 20) : nullptr);
        if (c.blend)
            element->SetBlendColor(*c.blend);
        // A colour change of the animation after SetBlendColor does not show.
        if (c.animation)
            element->GetAnimation()->SetColor(c.animationColor);
        element->SetOpacity(c.opacity);
        element->SetOpacityMultiplier(c.multiplier);
        const auto quads = Frame([&] { element->Render(); });
        EXPECT_EQ(element->GetRenderStatus(), c.status);
        ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            for (const auto& v : quads[0].v)
                EXPECT_EQ(v.col, *c.drawn);
        }
    }
}

TEST_F(CompositionElementTest, ElementWithoutAnimationStillRunsItsEffector) {
    const ElementPtr element = CCompositionElement::Create(nullptr);
    element->GetEffector()->SetKey(1, 0.0f, 0.0f);
    element->GetEffector()->SetKey(1, 1.0f, 100.0f);
    element->Rewind(false);
    element->Update(0.25f);
    EXPECT_EQ(element->GetEffector()->GetCurrentTime(), 0.25f);
    EXPECT_EQ(element->GetX(), 25.0f);
}

TEST_F(CompositionElementTest, CornersFollowHotSpotScaleRotationAndPosition) {
    const float halfPi = 1.5707964f;
    const struct Case {
        const char* name;
        float w, h, hotX, hotY, x, y, scaleX, scaleY, angle;
        float corners[4][2];
    } cases[] = {
        {"scaled about the centre", 20, 20, 10, 10, 100, 50, 2, 2, 0, {{80, 30}, {120, 30}, {120, 70}, {80, 70}}},
        {"scaled apart per axis", 20, 10, 5, 5, 0, 0, 2, 3, 0, {{-10, -15}, {30, -15}, {30, 15}, {-10, 15}}},
        {"a quarter turn is clockwise", 20, 10, 0, 0, 100, 100, 1, 1, halfPi,
         {{100, 100}, {100, 120}, {90, 120}, {90, 100}}},
        {"scale before rotation", 10, 10, 0, 0, 0, 0, 2, 1, halfPi, {{0, 0}, {0, 20}, {-10, 20}, {-10, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementPtr element = Element(c.w, c.h);
        element->SetHotSpot(c.hotX, c.hotY);
        element->SetXY(c.x, c.y);
        element->SetScaleX(c.scaleX);
        element->SetScaleY(c.scaleY);
        element->SetAngle(c.angle);
        context.Advance();
        element->UpdateWorldTransform();
        ExpectCorners(*element, c.corners);
        EXPECT_EQ(element->GetAnimation()->GetHotX(), c.hotX);
    }
}

// The entity parent contributes its screen position, scale and angle.
TEST_F(CompositionElementTest, EntityParentScalesAndPlacesTheElement) {
    CEntity holder;
    holder.SetXY(50, 0);
    holder.SetScale(2);
    const ElementPtr element = Element(20, 20);
    element->AttachTo(&holder);
    element->SetX(10);
    context.Advance();
    element->UpdateWorldTransform();
    ExpectCorners(*element, {{70, 0}, {110, 0}, {110, 40}, {70, 40}});
    element->Detach();
}

TEST_F(CompositionElementTest, ChildFollowsItsParentElementInTheSameFrame) {
    const ElementPtr parent = Element(20, 20);
    const ElementPtr child = Element(20, 20);
    parent->SetX(100);
    child->SetX(10);
    ASSERT_TRUE(child->SetParentElement(parent.get()));
    context.Advance();
    child->UpdateWorldTransform();
    EXPECT_EQ(child->GetRenderQuad().v[0].x, 110.0f);

    // Only the parent moved; the child, checked first, rebuilds from the parent's new matrix.
    parent->SetX(105);
    context.Advance();
    child->UpdateWorldTransform();
    EXPECT_EQ(child->GetRenderQuad().v[0].x, 115.0f);

    // Nothing changed: the quad stays as it was.
    context.Advance();
    child->UpdateWorldTransform();
    EXPECT_EQ(child->GetRenderQuad().v[0].x, 115.0f);
}

// The render context's counter comes back to the same value after a full period; the
// element must not take that for a frame it has seen already.
TEST_F(CompositionElementTest, MoveAfterAFullCounterPeriodStillShows) {
    const ElementPtr element = Element(20, 20);
    context.Advance();
    element->UpdateWorldTransform();
    EXPECT_EQ(element->GetRenderQuad().v[0].x, 0.0f);
    element->SetX(30);
    for (int i = 0; i < CRenderContext::kFramePeriod; ++i)
        context.Advance();
    element->UpdateWorldTransform();
    EXPECT_EQ(element->GetRenderQuad().v[0].x, 30.0f);
}

TEST_F(CompositionElementTest, NoRenderContextLeavesTheQuadAlone) {
    const ElementPtr element = Element(20, 20);
    element->SetX(30);
    PelorinEngine::SetRenderContext(nullptr);
    element->UpdateWorldTransform();
    EXPECT_EQ(element->GetRenderQuad().v[1].x, 0.0f);
    PelorinEngine::SetRenderContext(&context);
    element->UpdateWorldTransform();
    EXPECT_EQ(element->GetRenderQuad().v[1].x, 50.0f);
}

TEST_F(CompositionElementTest, ParentLinksThatCloseALoopAreRefused) {
    const ElementPtr a = Element(1, 1), b = Element(1, 1), c = Element(1, 1);
    a->SetName("a");
    ASSERT_TRUE(b->SetParentElement(a.get()));
    ASSERT_TRUE(c->SetParentElement(b.get()));
    const struct {
        CCompositionElement* element;
        CCompositionElement* parent;
    } loops[] = {{a.get(), a.get()}, {a.get(), b.get()}, {a.get(), c.get()}};
    for (const auto& loop : loops) {
        const auto warnings = Warnings([&] { EXPECT_FALSE(loop.element->SetParentElement(loop.parent)); });
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("'a'"), std::string::npos) << warnings[0];
        EXPECT_EQ(a->GetParentElement(), nullptr);
    }
    // Re-linking without a loop is fine, and so is clearing.
    EXPECT_TRUE(c->SetParentElement(a.get()));
    EXPECT_TRUE(c->SetParentElement(nullptr));
    EXPECT_EQ(c->GetParentElement(), nullptr);
}

TEST_F(CompositionElementTest, LinkToADeletedParentIsCleared) {
    const ElementPtr child = Element(20, 20);
    child->SetX(10);
    {
        const ElementPtr parent = Element(20, 20);
        parent->SetX(100);
        child->SetParentElement(parent.get());
        context.Advance();
        child->UpdateWorldTransform();
        EXPECT_EQ(child->GetRenderQuad().v[0].x, 110.0f);
    }
    context.Advance();
    child->UpdateWorldTransform();
    EXPECT_EQ(child->GetParentElement(), nullptr);
    EXPECT_EQ(child->GetRenderQuad().v[0].x, 10.0f);
}

TEST_F(CompositionElementTest, FrameFollowsTheEffectorClock) {
    const int forward = pgeAnimation::FORWARD, reverse = pgeAnimation::REVERSE;
    const struct Case {
        int mode;
        bool lifeWindow;
        float delay;
        float time;
        int frame;
    } cases[] = {
        {forward, true, 0, 1.0f, 0}, {forward, true, 0, 1.5f, 2}, {forward, true, 0, 2.0f, 5},
        {forward, true, 0, 2.9f, 9}, {forward, true, 0, 3.0f, 9}, {reverse, true, 0, 1.0f, 9},
        {reverse, true, 0, 2.0f, 5}, {reverse, true, 0, 3.0f, 0},
        // Without a life window the window is 0..0: first frame up to 0, then the last.
        {forward, false, 0, 0.0f, 0}, {forward, false, 0, 0.25f, 9},
        // A start delay still counting down moves the window by what remains of it.
        {forward, true, 0.5f, 1.5f, 0}, {forward, true, 0.5f, 2.5f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.time) + " delay " + std::to_string(c.delay));
        const ElementPtr element = Element(8, 8, 10);
        element->GetAnimation()->SetMode(c.mode);
        element->GetAnimation()->SetFrame(4);
        element->SetFrameSynchronizationActive(true);
        CAnimationEffectorEx& effector = *element->GetEffector();
        effector.SetAnimationTime(10.0f);
        if (c.lifeWindow)
            effector.SetLifeTime(1.0f, 3.0f);
        if (c.delay > 0.0f)
            effector.PlayAt(c.delay);
        element->Rewind(c.time);
        EXPECT_EQ(element->GetAnimation()->GetFrame(), c.frame);
    }
}

// r = (t - 0.7) / (2 - 0.7) rounds to exactly 1 for the last float below 2; frame n × r
// would then be one past the last frame.
TEST_F(CompositionElementTest, RatioThatRoundsToOneShowsTheLastFrame) {
    const float lifeStart = 0.7f, lifeEnd = 2.0f;
    const float time = std::nextafter(lifeEnd, 0.0f);
    volatile float start = lifeStart, end = lifeEnd, t = time;
    ASSERT_EQ((t - start) / (end - start), 1.0f) << "the case needs a ratio that rounds to 1";
    const ElementPtr element = Element(8, 8, 10);
    element->GetAnimation()->SetMode(pgeAnimation::FORWARD);
    element->SetFrameSynchronizationActive(true);
    element->GetEffector()->SetAnimationTime(10.0f);
    element->GetEffector()->SetLifeTime(lifeStart, lifeEnd);
    element->Rewind(time);
    EXPECT_EQ(element->GetAnimation()->GetFrame(), 9);
}

// Frame synchronisation and rewinding change the frame of an animation that does not play;
// an element that stays where it is still shows the new frame.
TEST_F(CompositionElementTest, FrameChangeWithoutMovingShowsTheNewFrame) {
    const struct Case {
        const char* name;
        bool synchronised;
        void (*step)(CCompositionElement&);
    } cases[] = {
        {"synchronised clock", true, [](CCompositionElement& e) { e.Update(0.5f); }},
        {"rewind to the end", false, [](CCompositionElement& e) { e.Rewind(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ElementPtr element = StripElement();
        ASSERT_NE(element->GetAnimation()->GetTexture(), 0u);
        element->GetAnimation()->SetMode(pgeAnimation::FORWARD);
        element->SetFrameSynchronizationActive(c.synchronised);
        element->GetEffector()->SetLifeTime(0.0f, 1.0f);
        element->Rewind(0.25f);
        ASSERT_EQ(element->GetAnimation()->GetFrame(), 0);
        const auto first = Frame([&] { element->Render(); });
        c.step(*element);
        ASSERT_EQ(element->GetAnimation()->GetFrame(), 1);
        ASSERT_FALSE(element->GetAnimation()->IsPlaying());
        const auto second = Frame([&] { element->Render(); });
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].v[0].x, first[0].v[0].x) << "the element has not moved";
        const pgeQuad& shown = element->GetAnimation()->GetQuad();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(second[0].v[i].tx, shown.v[i].tx);
            EXPECT_EQ(second[0].v[i].ty, shown.v[i].ty);
        }
        EXPECT_EQ(first[0].v[0].tx, 0.0f);
        EXPECT_EQ(first[0].v[1].tx, 0.5f);
        EXPECT_EQ(second[0].v[0].tx, 0.5f) << "the other frame's texture coordinates";
        EXPECT_EQ(second[0].v[1].tx, 1.0f) << "the other frame's texture coordinates";
    }
}

TEST_F(CompositionElementTest, LoopingAnimationKeepsItsOwnFrame) {
    const ElementPtr element = Element(8, 8, 10);
    element->GetAnimation()->SetMode(pgeAnimation::FORWARD | pgeAnimation::LOOP);
    element->GetAnimation()->SetFrame(3);
    element->SetFrameSynchronizationActive(true);
    element->GetEffector()->SetLifeTime(1.0f, 3.0f);
    element->Rewind(2.0f);
    EXPECT_EQ(element->GetAnimation()->GetFrame(), 3);
    // It plays by its own timer, 10 frames a second; its first update only starts the timer.
    element->GetAnimation()->Play();
    element->Update(0.0f);
    element->Update(0.25f);
    EXPECT_EQ(element->GetAnimation()->GetFrame(), 2);
}

TEST_F(CompositionElementTest, RewindToEitherEndShowsTheFrameOfThatEnd) {
    const struct Case {
        int mode;
        bool toEnd;
        int frame;
    } cases[] = {{pgeAnimation::FORWARD, true, 7},
                 {pgeAnimation::FORWARD, false, 0},
                 {pgeAnimation::REVERSE, true, 0},
                 {pgeAnimation::REVERSE, false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.toEnd ? " to the end" : " to the start"));
        const ElementPtr element = Element(8, 8, 8);
        element->GetAnimation()->SetMode(c.mode);
        element->GetAnimation()->SetFrame(3);
        CAnimationEffectorEx& effector = *element->GetEffector();
        effector.SetKey(1, 0.0f, 10.0f);
        effector.SetKey(1, 2.0f, 30.0f);
        element->Rewind(c.toEnd);
        EXPECT_EQ(element->GetAnimation()->GetFrame(), c.frame);
        EXPECT_EQ(effector.GetCurrentTime(), c.toEnd ? 2.0f : 0.0f);
        EXPECT_EQ(element->GetX(), c.toEnd ? 30.0f : 10.0f);
        EXPECT_FALSE(effector.IsPaused());
    }
}

// The life window switches the element's own flag, not the entity's, while the element
// drives its effector; a hidden element draws nothing but its clock runs on.
TEST_F(CompositionElementTest, LifeWindowSwitchesTheElementsOwnVisibility) {
    const ElementPtr element = Element(8, 8);
    element->GetEffector()->SetLifeTime(0.5f, 1.0f);
    element->GetEffector()->SetAnimationTime(5.0f);
    element->Rewind(false);
    EXPECT_FALSE(element->IsElementVisible());
    EXPECT_TRUE(element->IsVisible());
    element->Update(0.75f);
    EXPECT_TRUE(element->IsElementVisible());
    element->Update(0.5f);
    EXPECT_FALSE(element->IsElementVisible());
    EXPECT_FALSE(PelorinEngine::IsElementDrivenEffectorUpdate());
}

// An element that a sequence holds is drawn by that sequence alone, whatever it is attached
// to; one that no sequence holds is drawn from the manager's render list while it is visible.
// Taking an element into a sequence and letting it go again move it between the two.
TEST_F(CompositionElementTest, HeldElementsAreDrawnByTheirSequenceFreeOnesFromTheRenderList) {
    constexpr std::uint32_t kFree = 0xFF00FF00, kHeld = 0xFFFF0000, kChild = 0xFF0000FF;
    CEntity* screen = manager->Create<CEntity>();
    manager->Update(0);
    const SequencePtr sequence = CCompositionSequence::Create();
    const ElementPtr free = Element(8, 8), child = Element(8, 8);
    ElementPtr held = Element(8, 8);
    free->SetBlendColor(kFree);
    held->SetBlendColor(kHeld);
    child->SetBlendColor(kChild);
    // Held ones attached both beside the sequence and under it.
    held->AttachTo(screen);
    ASSERT_TRUE(held->IsInRenderList()) << "free until the sequence takes it";
    ASSERT_TRUE(sequence->AddElement(held.get()));
    ASSERT_TRUE(sequence->AddElement(child.get()));
    sequence->AttachTo(screen);
    child->AttachTo(sequence.get());
    free->AttachTo(screen);
    manager->Update(0);  // adopts the sequence

    const auto drawn = [&](std::uint32_t color) {
        int n = 0;
        for (const DrawnQuad& q : Frame([&] { manager->Render(); }))
            n += q.v[0].col == color;
        return n;
    };
    EXPECT_TRUE(free->IsInRenderList());
    EXPECT_FALSE(held->IsInRenderList());
    EXPECT_FALSE(child->IsInRenderList());
    EXPECT_EQ(drawn(kFree), 1);
    EXPECT_EQ(drawn(kHeld), 1);
    EXPECT_EQ(drawn(kChild), 1);
    EXPECT_EQ(free->GetRenderStatus(), RenderStatus::Drawn);

    // Show and hide run the registration again; neither brings a held element back.
    screen->Hide();
    EXPECT_EQ(drawn(kFree), 0);
    screen->Show();
    EXPECT_EQ(drawn(kFree), 1);
    EXPECT_EQ(drawn(kHeld), 1);
    EXPECT_EQ(drawn(kChild), 1);

    sequence->RemoveElement(held.get());
    EXPECT_TRUE(held->IsInRenderList());
    EXPECT_EQ(drawn(kHeld), 1) << "now from the render list";
    ASSERT_TRUE(sequence->AddElement(free.get()));
    EXPECT_FALSE(free->IsInRenderList());
    EXPECT_EQ(drawn(kFree), 1) << "now by the sequence";

    // An element let go of for good leaves the render list with it.
    std::weak_ptr<void> life = held->GetLifeToken();
    held.reset();
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(drawn(kHeld), 0);
    free->Detach();
    child->Detach();
}

TEST_F(CompositionElementTest, DestroyedElementDoesNothing) {
    const ElementPtr element = Element(8, 8);
    element->Destroy();
    element->Update(0.5f);
    EXPECT_EQ(element->GetEffector()->GetCurrentTime(), 0.0f);
    EXPECT_EQ(Frame([&] { element->Render(); }).size(), 0u);
}

TEST_F(CompositionElementTest, PassToParentElementReachesTheTopAndStops) {
    struct Top : CCompositionElement {
        Top() : CCompositionElement(nullptr) {}
        void PassToParentElement(std::uint32_t value) override { received = value; }
        std::uint32_t received = 0;
    };
    Top top;
    const ElementPtr middle = Element(1, 1), bottom = Element(1, 1);
    middle->SetParentElement(&top);
    bottom->SetParentElement(middle.get());
    bottom->PassToParentElement(7);
    EXPECT_EQ(top.received, 7u);
}

} // namespace
