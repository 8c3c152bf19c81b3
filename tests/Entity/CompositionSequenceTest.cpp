// Composition sequences driven directly: the clock with its duration, delay, stop time,
// speed and cycling, the end and its action, clipping and opacity while drawing, parent
// links by name, who owns a sequence, and lists that change while they are walked.
#include "CompositionTestSupport.h"

#include "EntityManager/CountBase.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <cstdint>
#include <string>
#include <vector>

using namespace compositiontest;

namespace {

class CompositionSequenceTest : public CompositionFixture {
protected:
    void TearDown() override {
        Lua("ended, endedWith, holder = nil, nil, nil collectgarbage('collect')");
        CompositionFixture::TearDown();
    }

    static void Lua(const std::string& code) { PelorinEngine::GetScriptManager().DoString(code); }
    static luabind::object Global(const char* name) {
        return luabind::globals(PelorinEngine::GetScriptManager().GetState())[name];
    }
    static int Ended() {
        const luabind::object value = Global("ended");
        return luabind::type(value) == LUA_TNUMBER ? luabind::object_cast<int>(value) : 0;
    }

    // A sequence with one 10×10 element at (x, y) and a global end function counting calls.
    static SequencePtr Sequence(float duration) {
        Lua("ended = 0 function OnEnd() ended = ended + 1 end");
        SequencePtr sequence = CCompositionSequence::Create();
        sequence->SetDuration(duration);
        sequence->SetEndAction("OnEnd");
        return sequence;
    }

    // The viewport of every quad `draw` draws, then of one quad drawn after it.
    std::vector<host::GpuRect> Viewports(const std::function<void()>& draw) {
        backend_->draws.clear();
        EXPECT_TRUE(pge_->Gfx_BeginScene());
        draw();
        pge_->Gfx_SetTransform();
        pgeQuad after{};
        InitRenderQuad(after);
        pge_->Gfx_RenderQuad(&after);
        pge_->Gfx_EndScene();
        std::vector<host::GpuRect> viewports;
        for (const auto& d : backend_->draws)
            viewports.push_back(d.state.viewport);
        return viewports;
    }
    static void ExpectRect(const host::GpuRect& rect, int x, int y, int w, int h) {
        EXPECT_EQ(rect.x, x);
        EXPECT_EQ(rect.y, y);
        EXPECT_EQ(rect.width, w);
        EXPECT_EQ(rect.height, h);
    }

    // The outer sequence clips 200..600 × 200..400 around `screen` at (400, 300); the inner one,
    // attached to it and first in its list, clips 100×50 around its own position. `inside`
    // is in the inner list; `after` follows the inner sequence in the outer list.
    static void Nest(CEntity& screen, CCompositionSequence& outer, CCompositionSequence& inner,
                     CCompositionElement& inside, CCompositionElement& after) {
        screen.SetXY(400, 300);
        outer.AttachTo(&screen);
        outer.SetVisibleRect(200, 100);
        outer.AddElement(&inner);
        inner.AttachTo(&outer);
        inner.SetVisibleRect(50, 25);
        inner.AddElement(&inside);
        outer.AddElement(&after);
    }

    // The element's effector moves it along x from 0 to 100 during the first second.
    static ElementPtr Mover() {
        const ElementPtr element = Element(10, 10);
        element->GetEffector()->SetKey(1, 0.0f, 0.0f);
        element->GetEffector()->SetKey(1, 1.0f, 100.0f);
        return element;
    }
};

TEST_F(CompositionSequenceTest, ClockRunsToItsDurationThenEnds) {
    const struct Case {
        const char* name;
        bool destroysOnEnd;
    } cases[] = {{"destroyed at the end", true}, {"stopped at the end", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SequencePtr sequence = Sequence(2.0f);
        sequence->SetDestroysOnEnd(c.destroysOnEnd);
        sequence->Play();
        for (const float expected : {0.5f, 1.0f, 1.5f, 2.0f}) {
            sequence->Update(0.5f);
            EXPECT_EQ(sequence->GetCurrentTime(), expected);
            EXPECT_TRUE(sequence->IsAlive());
        }
        EXPECT_EQ(Ended(), 0);
        sequence->Update(0.5f);
        EXPECT_EQ(Ended(), 1);
        EXPECT_EQ(sequence->IsAlive(), !c.destroysOnEnd);
        EXPECT_EQ(sequence->IsPaused(), !c.destroysOnEnd);
        // A destroyed sequence does nothing more; a stopped one is not updated by its owner.
        if (c.destroysOnEnd) {
            sequence->Update(0.5f);
            EXPECT_EQ(Ended(), 1);
        }
    }
}

TEST_F(CompositionSequenceTest, EndActionAsAMethodGetsItsObject) {
    const SequencePtr sequence = Sequence(0.5f);
    Lua("holder = { name = 'h' } function holder:Done() endedWith = self.name end");
    sequence->SetEndAction("Done", Global("holder"));
    sequence->Play();
    sequence->Update(1.0f);
    EXPECT_EQ(luabind::object_cast<std::string>(Global("endedWith")), "h");
    EXPECT_EQ(Ended(), 0);

    // A nil or false object means the global function of that name.
    for (const char* object : {"nil", "false"}) {
        SCOPED_TRACE(object);
        Lua("ended = 0");
        const SequencePtr other = Sequence(0.5f);
        Lua(std::string("holder = ") + object);
        other->SetEndAction("OnEnd", Global("holder"));
        other->Play();
        other->Update(1.0f);
        EXPECT_EQ(Ended(), 1);
    }
}

TEST_F(CompositionSequenceTest, WithoutDurationTheClockNeverRuns) {
    SequencePtr sequence = CCompositionSequence::Create();
    Lua("ended = 0 function OnEnd() ended = ended + 1 end");
    sequence->SetEndAction("OnEnd");
    const ElementPtr mover = Mover();
    sequence->AddElement(mover.get());
    sequence->Play();
    for (int i = 0; i < 100; ++i)
        sequence->Update(1.0f);
    EXPECT_EQ(sequence->GetCurrentTime(), 0.0f);
    EXPECT_TRUE(sequence->IsAlive());
    EXPECT_EQ(Ended(), 0);
    // Its elements were updated all the same.
    EXPECT_EQ(mover->GetX(), 100.0f);
}

TEST_F(CompositionSequenceTest, DelayCountsDownThenTheWholeStepRuns) {
    const SequencePtr sequence = Sequence(5.0f);
    sequence->PlayWithDelay(1.0f);
    const float expected[] = {0.0f, 0.0f, 0.4f};
    for (const float time : expected) {
        sequence->Update(0.4f);
        EXPECT_FLOAT_EQ(sequence->GetCurrentTime(), time);
    }
}

TEST_F(CompositionSequenceTest, StopTimePausesTheClockAndResumeContinues) {
    const SequencePtr sequence = Sequence(5.0f);
    sequence->Play();
    sequence->PlayFrom(1.0f, 1.5f);
    for (const float expected : {1.25f, 1.5f, 1.5f}) {
        sequence->Update(0.25f);
        EXPECT_EQ(sequence->GetCurrentTime(), expected);
    }
    EXPECT_TRUE(sequence->IsClockPaused());
    sequence->Resume();
    sequence->Update(0.25f);
    EXPECT_EQ(sequence->GetCurrentTime(), 1.75f);
    // Resume on a running sequence starts it again.
    sequence->Resume();
    EXPECT_EQ(sequence->GetCurrentTime(), 0.0f);
    sequence->Pause();
    sequence->Update(0.25f);
    EXPECT_EQ(sequence->GetCurrentTime(), 0.0f);
}

TEST_F(CompositionSequenceTest, SpeedScalesTheClockAndTheElementsButNotTheOwnEffector) {
    const SequencePtr sequence = Sequence(5.0f);
    const ElementPtr mover = Mover();
    sequence->AddElement(mover.get());
    sequence->GetEffector()->SetAnimationTime(5.0f);
    sequence->SetSpeed(2.0f);
    sequence->Play();
    sequence->Update(0.25f);
    EXPECT_EQ(mover->GetX(), 50.0f);
    EXPECT_EQ(sequence->GetCurrentTime(), 0.5f);
    EXPECT_EQ(sequence->GetEffector()->GetCurrentTime(), 0.25f);
    // Play lengthened the element's effector to the sequence's duration.
    EXPECT_EQ(mover->GetEffector()->GetAnimationTime(), 5.0f);
}

TEST_F(CompositionSequenceTest, CyclicSequenceRewindsItsElementsInsteadOfEnding) {
    const SequencePtr sequence = Sequence(1.0f);
    const ElementPtr mover = Mover();
    sequence->AddElement(mover.get());
    sequence->GetEffector()->SetAnimationTime(5.0f);
    sequence->SetCyclic(true);
    sequence->Play();
    sequence->Update(0.625f);
    EXPECT_EQ(mover->GetX(), 62.5f);
    sequence->Update(0.625f);
    EXPECT_EQ(sequence->GetCurrentTime(), 0.0f);
    EXPECT_EQ(mover->GetX(), 0.0f);
    EXPECT_EQ(mover->GetEffector()->GetCurrentTime(), 0.0f);
    EXPECT_EQ(sequence->GetEffector()->GetCurrentTime(), 1.25f);
    EXPECT_TRUE(sequence->IsAlive());
    EXPECT_EQ(Ended(), 0);
}

TEST_F(CompositionSequenceTest, RewindMovesTheClockAndEveryElement) {
    const SequencePtr sequence = Sequence(2.0f);
    const ElementPtr mover = Mover();
    sequence->AddElement(mover.get());
    sequence->Rewind(0.5f);
    EXPECT_EQ(mover->GetX(), 50.0f);
    EXPECT_EQ(sequence->GetCurrentTime(), 0.5f);
    sequence->Rewind(7.0f);
    EXPECT_EQ(sequence->GetCurrentTime(), 2.0f);
    sequence->Rewind(true);
    EXPECT_EQ(mover->GetX(), 100.0f);
    EXPECT_EQ(sequence->GetCurrentTime(), 2.0f);
    sequence->Rewind(false);
    EXPECT_EQ(mover->GetX(), 0.0f);
    EXPECT_EQ(sequence->GetCurrentTime(), 0.0f);
}

// The clip rectangle is the visible rectangle around the screen position, in screen scale;
// the elements draw inside it and whatever comes after draws on the whole screen again.
TEST_F(CompositionSequenceTest, VisibleRectClipsTheElementsOnly) {
    CEntity screen;
    screen.SetXY(400, 300);
    screen.SetScale(2);
    const SequencePtr sequence = CCompositionSequence::Create();
    sequence->AttachTo(&screen);
    sequence->SetVisibleRect(100, 50);
    const ElementPtr element = Element(10, 10);
    sequence->AddElement(element.get());
    const auto viewports = Viewports([&] { sequence->Render(); });
    ASSERT_EQ(viewports.size(), 2u);
    ExpectRect(viewports[0], 200, 200, 400, 200);
    const host::GpuRect& full = viewports[1];
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_GT(full.width, 400);
    sequence->Detach();
}

// A sequence inside another draws in its own rectangle; the outer one's elements after it
// draw in the outer rectangle again, and what follows on the whole screen.
TEST_F(CompositionSequenceTest, NestedVisibleRectsRestoreTheOuterClip) {
    CEntity screen;
    const SequencePtr outer = CCompositionSequence::Create();
    const SequencePtr inner = CCompositionSequence::Create();
    const ElementPtr inside = Element(10, 10), after = Element(10, 10);
    Nest(screen, *outer, *inner, *inside, *after);
    const auto full = Viewports([] {});
    ASSERT_EQ(full.size(), 1u);
    const auto viewports = Viewports([&] { outer->Render(); });
    ASSERT_EQ(viewports.size(), 3u);
    ExpectRect(viewports[0], 350, 275, 100, 50);
    ExpectRect(viewports[1], 200, 200, 400, 200);
    ExpectRect(viewports[2], full[0].x, full[0].y, full[0].width, full[0].height);
    inner->Detach();
    outer->Detach();
}

// An inner rectangle that reaches past the outer one is cut to it; one wholly outside shows
// nothing of the inner sequence, and the outer one's elements after it are unaffected.
TEST_F(CompositionSequenceTest, InnerVisibleRectIsCutToTheOuter) {
    const struct Case {
        const char* name;
        float innerX;
        int x, width;
    } cases[] = {
        {"across the right edge", 200, 550, 50},
        {"wholly outside", 400, 750, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEntity screen;
        const SequencePtr outer = CCompositionSequence::Create();
        const SequencePtr inner = CCompositionSequence::Create();
        const ElementPtr inside = Element(10, 10), after = Element(10, 10);
        Nest(screen, *outer, *inner, *inside, *after);
        inner->SetX(c.innerX);
        const auto viewports = Viewports([&] { outer->Render(); });
        ASSERT_EQ(viewports.size(), 3u);
        EXPECT_EQ(viewports[0].width, c.width);
        if (c.width > 0)
            ExpectRect(viewports[0], c.x, 275, c.width, 50);
        ExpectRect(viewports[1], 200, 200, 400, 200);
        inner->Detach();
        outer->Detach();
    }
}

// Once clipping is on, a half size at or below 0 turns it off again.
TEST_F(CompositionSequenceTest, VisibleRectWithoutAreaTurnsClippingOff) {
    const struct {
        float halfWidth, halfHeight;
    } cases[] = {{-1, -1}, {0, 50}, {100, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.halfWidth) + " x " + std::to_string(c.halfHeight));
        CEntity screen;
        screen.SetXY(400, 300);
        const SequencePtr sequence = CCompositionSequence::Create();
        sequence->AttachTo(&screen);
        const ElementPtr element = Element(10, 10);
        sequence->AddElement(element.get());
        const auto full = Viewports([] {});
        ASSERT_EQ(full.size(), 1u);
        sequence->SetVisibleRect(100, 50);
        ASSERT_EQ(Viewports([&] { sequence->Render(); })[0].width, 200);
        sequence->SetVisibleRect(c.halfWidth, c.halfHeight);
        EXPECT_FALSE(sequence->IsClipping());
        const auto viewports = Viewports([&] { sequence->Render(); });
        ASSERT_EQ(viewports.size(), 2u);
        ExpectRect(viewports[0], full[0].x, full[0].y, full[0].width, full[0].height);
        sequence->Detach();
    }
}

TEST_F(CompositionSequenceTest, OpacityOfTheParentReachesTheElements) {
    const struct Case {
        float parentOpacity;
        bool considerParent;
        RenderStatus status;
        int quads;
        std::uint32_t alpha;
    } cases[] = {
        {0.5f, true, RenderStatus::Drawn, 1, 0x7F},
        {0.005f, true, RenderStatus::TooTransparent, 0, 0},
        {0.005f, false, RenderStatus::Drawn, 1, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.parentOpacity) + (c.considerParent ? " considered" : " ignored"));
        CEntity screen;
        screen.SetOpacity(c.parentOpacity);
        const SequencePtr sequence = CCompositionSequence::Create();
        sequence->AttachTo(&screen);
        sequence->SetConsiderParentOpacity(c.considerParent);
        const ElementPtr element = Element(10, 10);
        sequence->AddElement(element.get());
        const auto quads = Frame([&] { sequence->Render(); });
        EXPECT_EQ(sequence->GetRenderStatus(), c.status);
        ASSERT_EQ(quads.size(), static_cast<std::size_t>(c.quads));
        if (c.quads) {
            EXPECT_EQ(quads[0].v[0].col >> 24, c.alpha);
        }
        sequence->Detach();
    }
}

TEST_F(CompositionSequenceTest, HiddenElementsAreMarkedAndBlendColourIsPassedOn) {
    const SequencePtr sequence = CCompositionSequence::Create();
    const ElementPtr shown = Element(10, 10), hidden = Element(10, 10);
    sequence->AddElement(shown.get());
    sequence->AddElement(hidden.get());
    hidden->SetVisible(false);
    sequence->SetBlendColor(0xFF0000FF);
    const auto quads = Frame([&] { sequence->Render(); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].v[0].col, 0xFF0000FFu);
    EXPECT_EQ(shown->GetRenderStatus(), RenderStatus::Drawn);
    EXPECT_EQ(hidden->GetRenderStatus(), RenderStatus::Invisible);
}

// Moving the sequence moves elements attached to it in the same frame.
TEST_F(CompositionSequenceTest, ElementsAttachedToTheSequenceFollowIt) {
    const SequencePtr sequence = CCompositionSequence::Create();
    const ElementPtr element = Element(10, 10);
    element->AttachTo(sequence.get());
    element->SetX(5);
    sequence->AddElement(element.get());
    Frame([&] { sequence->Render(); });
    EXPECT_EQ(element->GetRenderQuad().v[0].x, 5.0f);
    sequence->SetX(100);
    Frame([&] { sequence->Render(); });
    EXPECT_EQ(element->GetRenderQuad().v[0].x, 105.0f);
    element->Detach();
}

TEST_F(CompositionSequenceTest, ParentLinksByName) {
    const SequencePtr sequence = CCompositionSequence::Create();
    const ElementPtr a = Element(1, 1), b = Element(1, 1);
    a->SetName("a");
    b->SetName("b");
    sequence->AddElement(a.get());
    sequence->AddElement(b.get());
    const struct {
        const char* element;
        const char* parent;
    } ignored[] = {{"a", "a"}, {"", "b"}, {"a", ""}, {"a", "unknown"}, {"unknown", "a"}};
    for (const auto& link : ignored)
        sequence->RegisterParentInfo(link.element, link.parent);
    sequence->ResolveParentLinks();
    EXPECT_EQ(a->GetParentElement(), nullptr);
    EXPECT_EQ(b->GetParentElement(), nullptr);

    // A later registration for the same element replaces the earlier one.
    sequence->RegisterParentInfo("b", "unknown");
    sequence->RegisterParentInfo("b", "a");
    sequence->Play();
    EXPECT_EQ(b->GetParentElement(), a.get());

    // A link that closes a loop is refused when it is resolved.
    sequence->RegisterParentInfo("a", "b");
    const auto warnings = Warnings([&] { sequence->ResolveParentLinks(); });
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(a->GetParentElement(), nullptr);
    EXPECT_EQ(sequence->GetElementByName("b"), b.get());
    EXPECT_EQ(sequence->GetElementByName("c"), nullptr);
}

TEST_F(CompositionSequenceTest, ASequenceCannotHoldItselfOrWhatHoldsIt) {
    const SequencePtr outer = CCompositionSequence::Create();
    const SequencePtr middle = CCompositionSequence::Create();
    const SequencePtr inner = CCompositionSequence::Create();
    ASSERT_TRUE(outer->AddElement(middle.get()));
    ASSERT_TRUE(middle->AddElement(inner.get()));
    const struct {
        CCompositionSequence* sequence;
        CCompositionElement* element;
    } refused[] = {{outer.get(), outer.get()}, {inner.get(), outer.get()}, {inner.get(), middle.get()},
                   {middle.get(), outer.get()}};
    for (const auto& r : refused) {
        const auto warnings = Warnings([&] { EXPECT_FALSE(r.sequence->AddElement(r.element)); });
        EXPECT_EQ(warnings.size(), 1u);
    }
    EXPECT_EQ(inner->GetElements().size(), 0u);
    EXPECT_EQ(outer->GetElements().size(), 1u);
    const auto warnings = Warnings([&] { outer->AddElement(outer.get()); });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("loop of sequences"), std::string::npos) << warnings[0];
}

// Only lists can make a loop: an element or a sequence the sequence is attached to in the
// entity tree is accepted, and updating and drawing it does not recurse. Whether an element
// runs follows the entity tree all the same: a sequence is created paused, and until it plays,
// what is attached below it (here the held element and the holding sequence) is paused too.
TEST_F(CompositionSequenceTest, EntityAncestorsCanBeHeld) {
    const struct Case {
        const char* name;
        bool framePlays;
        float x;
    } cases[] = {
        {"the top of the entity tree plays", true, 50.0f},
        {"the top of the entity tree was never played", false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SequencePtr stage = CCompositionSequence::Create();
        const SequencePtr actor = CCompositionSequence::Create();
        ASSERT_TRUE(stage->AddElement(actor.get()));
        const ElementPtr prop = Mover();
        const SequencePtr frame = CCompositionSequence::Create();
        prop->AttachTo(frame.get());
        actor->AttachTo(prop.get());
        for (CCompositionElement* ancestor : {static_cast<CCompositionElement*>(prop.get()),
                                              static_cast<CCompositionElement*>(frame.get())}) {
            SCOPED_TRACE(ancestor == prop.get() ? "element" : "sequence");
            ASSERT_TRUE(ancestor->IsAncestorOf(actor.get()));
            EXPECT_TRUE(Warnings([&] { EXPECT_TRUE(actor->AddElement(ancestor)); }).empty());
        }
        EXPECT_EQ(actor->GetElements().size(), 2u);
        if (c.framePlays)
            frame->Play();
        stage->Play();
        actor->Play();
        EXPECT_EQ(actor->IsPaused(), !c.framePlays);
        stage->Update(0.5f);
        EXPECT_EQ(prop->GetX(), c.x);
        EXPECT_EQ(Frame([&] { stage->Render(); }).size(), 1u);
        actor->Detach();
        prop->Detach();
    }
}

TEST_F(CompositionSequenceTest, RemoveElementTakesEveryEntryAndFreesTheElement) {
    const SequencePtr sequence = CCompositionSequence::Create();
    const std::int32_t before = PelorinEngine::CCountBase::GetLiveCount();
    {
        const ElementPtr element = Element(1, 1);
        sequence->AddElement(element.get());
        sequence->AddElement(element.get());
        EXPECT_EQ(element->GetListingCount(), 2);
    }
    CCompositionElement* element = sequence->GetElements()[0].get();
    sequence->RemoveElement(element);
    EXPECT_TRUE(sequence->GetElements().empty());
    EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), before);
}

// Attached to a registered entity, a sequence queues itself once and belongs to the
// manager, which deletes it, and the elements only it held, when it has ended.
TEST_F(CompositionSequenceTest, AttachedSequenceBelongsToTheManager) {
    CEntity* screen = manager->Create<CEntity>();
    manager->Update(0);
    const std::int32_t before = PelorinEngine::CCountBase::GetLiveCount();
    std::weak_ptr<void> life;
    {
        const SequencePtr sequence = CCompositionSequence::Create();
        life = sequence->GetLifeToken();
        sequence->AddElement(Element(10, 10).get());
        sequence->SetDuration(0.5f);
        sequence->AttachTo(screen);
        sequence->Detach();
        sequence->AttachTo(screen);
        EXPECT_TRUE(sequence->IsRegistered());
        EXPECT_EQ(manager->GetPendingCount(), 1u);
        sequence->Play();
    }
    manager->Update(0.25f);  // adopts it
    EXPECT_EQ(Frame([&] { manager->Render(); }).size(), 1u);
    for (int i = 0; i < 3; ++i)
        manager->Update(0.25f);  // 0.25, 0.5, then 0.75: the end
    EXPECT_FALSE(life.expired());
    manager->Update(0.25f);
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), before);
}

// A sequence still waiting in the pending list moves into the sequence that adds it; one the
// manager runs already is refused.
TEST_F(CompositionSequenceTest, AddingAQueuedSequence) {
    CEntity* screen = manager->Create<CEntity>();
    manager->Update(0);
    const SequencePtr outer = CCompositionSequence::Create();

    SequencePtr waiting = CCompositionSequence::Create();
    waiting->AttachTo(screen);
    ASSERT_EQ(manager->GetPendingCount(), 1u);
    EXPECT_TRUE(outer->AddElement(waiting.get()));
    EXPECT_EQ(manager->GetPendingCount(), 0u);
    waiting->Detach();
    std::weak_ptr<void> life = waiting->GetLifeToken();
    waiting.reset();
    EXPECT_FALSE(life.expired()) << "the outer sequence holds it";

    CCompositionSequence* running = nullptr;
    {
        const SequencePtr sequence = CCompositionSequence::Create();
        sequence->AttachTo(screen);
        running = sequence.get();
    }
    manager->Update(0);
    const auto warnings = Warnings([&] { EXPECT_FALSE(outer->AddElement(running)); });
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(outer->GetElements().size(), 1u);
    outer->RemoveElement(outer->GetElements()[0].get());
    EXPECT_TRUE(life.expired());
}

// A sequence taken over from the pending list and then let go by its holder while still
// attached belongs to nobody: attached again it queues itself once, runs, and the manager
// deletes it at its end.
TEST_F(CompositionSequenceTest, TakenOverSequenceQueuesItselfAgainWhenLetGo) {
    CEntity* screen = manager->Create<CEntity>();
    manager->Update(0);
    const SequencePtr outer = CCompositionSequence::Create();
    const std::int32_t before = PelorinEngine::CCountBase::GetLiveCount();
    std::weak_ptr<void> life;
    CCompositionSequence* sequence = nullptr;
    {
        const SequencePtr waiting = Sequence(0.5f);
        sequence = waiting.get();
        life = waiting->GetLifeToken();
        waiting->AddElement(Mover().get());
        waiting->AttachTo(screen);
        ASSERT_EQ(manager->GetPendingCount(), 1u);
        ASSERT_TRUE(outer->AddElement(waiting.get()));
        EXPECT_EQ(manager->GetPendingCount(), 0u);
        EXPECT_FALSE(waiting->IsRegistered());
        EXPECT_FALSE(waiting->IsManagerOwned());
        outer->RemoveElement(waiting.get());
        screen->Show();
        EXPECT_FALSE(waiting->IsInRenderList()) << "nobody runs it, so nobody draws it";
        waiting->AttachTo(screen);
        EXPECT_TRUE(waiting->IsRegistered());
        EXPECT_EQ(manager->GetPendingCount(), 1u);
        waiting->Play();
    }
    EXPECT_FALSE(life.expired()) << "the manager owns it";
    manager->Update(0.25f);  // adopts it
    manager->Update(0.25f);
    EXPECT_EQ(sequence->GetCurrentTime(), 0.25f);
    EXPECT_EQ(Frame([&] { manager->Render(); }).size(), 1u);
    manager->Update(0.25f);
    manager->Update(0.25f);  // 0.75: the end
    EXPECT_EQ(Ended(), 1);
    manager->Update(0.25f);
    EXPECT_TRUE(life.expired());
    EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), before);
}

// Inside another sequence's list a sequence is driven by that sequence and never queues
// itself, even when attached to it.
TEST_F(CompositionSequenceTest, NestedSequenceIsDrivenByItsHolder) {
    const SequencePtr outer = CCompositionSequence::Create();
    const SequencePtr inner = CCompositionSequence::Create();
    const ElementPtr mover = Mover();
    inner->AddElement(mover.get());
    outer->AddElement(inner.get());
    inner->AttachTo(outer.get());
    EXPECT_FALSE(inner->IsRegistered());
    EXPECT_EQ(manager->GetPendingCount(), 0u);
    outer->Play();
    inner->Play();
    outer->Update(0.5f);
    EXPECT_EQ(mover->GetX(), 50.0f);
    EXPECT_EQ(Frame([&] { outer->Render(); }).size(), 1u);
    inner->Detach();
}

// The inner sequence ends with destroy-on-end during the outer's update: the outer skips it
// from then on, and keeps updating and drawing the rest.
TEST_F(CompositionSequenceTest, NestedSequenceThatEndsIsSkipped) {
    const SequencePtr outer = CCompositionSequence::Create();
    const SequencePtr inner = Sequence(0.25f);
    const ElementPtr innerMover = Mover(), outerMover = Mover();
    inner->AddElement(innerMover.get());
    outer->AddElement(inner.get());
    outer->AddElement(outerMover.get());
    outer->Play();
    inner->Play();
    outer->Update(0.125f);
    outer->Update(0.25f);
    EXPECT_FALSE(inner->IsAlive());
    EXPECT_EQ(Ended(), 1);
    EXPECT_EQ(innerMover->GetX(), 12.5f);
    outer->Update(0.25f);
    EXPECT_EQ(Ended(), 1) << "an ended sequence does not end again";
    EXPECT_EQ(innerMover->GetX(), 12.5f);
    EXPECT_EQ(outerMover->GetX(), 62.5f);
    EXPECT_EQ(Frame([&] { outer->Render(); }).size(), 1u);
}

// An end action that empties the outer sequence while the outer walks its list: the
// elements live until the walk is over, then go.
TEST_F(CompositionSequenceTest, EndActionThatRemovesElementsDuringTheUpdate) {
    const std::int32_t before = PelorinEngine::CCountBase::GetLiveCount();
    const SequencePtr outer = CCompositionSequence::Create();
    {
        const SequencePtr inner = Sequence(0.25f);
        const ElementPtr after = Mover();
        outer->AddElement(inner.get());
        outer->AddElement(after.get());
        inner->SetEndAction("EmptyOuter");
        inner->Play();
    }
    // The script reaches the outer sequence through a C++ function of this test.
    static CCompositionSequence* target = nullptr;
    target = outer.get();
    luabind::module(PelorinEngine::GetScriptManager().GetState())[luabind::def("EmptyOuter", +[] {
        while (!target->GetElements().empty())
            target->RemoveElement(target->GetElements().back().get());
    })];
    outer->Play();
    outer->Update(0.5f);
    EXPECT_TRUE(outer->GetElements().empty());
    EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), before + 2) << "the outer sequence and its effector";
    Lua("EmptyOuter = nil");
}

} // namespace
