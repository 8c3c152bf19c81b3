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
    backend_->draws.clear();
    ASSERT_TRUE(pge_->Gfx_BeginScene());
    sequence->Render();
    pge_->Gfx_SetTransform();
    pgeQuad after{};
    InitRenderQuad(after);
    pge_->Gfx_RenderQuad(&after);
    pge_->Gfx_EndScene();
    ASSERT_EQ(backend_->draws.size(), 2u);
    const host::GpuRect& clip = backend_->draws[0].state.viewport;
    EXPECT_EQ(clip.x, 200);
    EXPECT_EQ(clip.y, 200);
    EXPECT_EQ(clip.width, 400);
    EXPECT_EQ(clip.height, 200);
    const host::GpuRect& full = backend_->draws[1].state.viewport;
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_GT(full.width, 400);
    sequence->Detach();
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
