// The effectors as scripts see them: "AnimationEffector" owned by the collector,
// "AutoRegAnimationEffector" and "CreateAnimationEffector" owned by the entity manager, and
// "MakePositionKeysBySpline".
#include "Entity/EffectorTestSupport.h"

#include "EntityManager/Entity/Effector/AnimationEffector.h"
#include "EntityManager/Entity/Effector/PositionSpline.h"
#include "EntityManager/EntityManager.h"

#include <memory>
#include <string>
#include <vector>

using namespace scripttest;
using PelorinEngine::CAnimationEffector;
using PelorinEngine::CCountBase;

namespace {

// Builds targets and effectors in script text and reads the outcome back through script globals,
// key channels, the manager's counts and the log. Effectors owned by the manager advance with its
// Update, whereas those owned by the script stay out of its frames and vanish when collected; live
// object counts make the difference visible. Handles kept in script globals survive from one piece
// of script to the next, so they have to be released before the manager goes. Later tests check
// how Lua numbers become channels and step counts, including values no channel can have.
class EffectorScriptTest : public effectortest::EffectorFixture {
protected:
    // Setting a global to nil only drops the reference, and the forced collection then frees the
    // object. A test that keeps an effector in a new global has to add its name to this list.
    void TearDown() override {
        // The script's effectors go before the manager their targets belong to.
        Scripts().DoString("t, e, f, u, big = nil, nil, nil, nil, nil collectgarbage('collect')");
        EffectorFixture::TearDown();
    }

    // Runs script text that must not fail.
    void Lua(const std::string& code) {
        const std::size_t before = Errors().size();
        Scripts().DoString(code);
        ASSERT_EQ(Errors().size(), before) << Errors().back();
    }

    // The tests compare these floats for exact equality, which works because the values they use,
    // such as 0.5 or 105, have exact binary forms.
    float Number(const char* name) const { return luabind::object_cast<float>(Global(name)); }
    bool Bool(const char* name) const { return luabind::object_cast<bool>(Global(name)); }
    // The pointer is borrowed: it is good only while the script handle or the manager keeps the
    // effector alive.
    CAnimationEffector* Effector(const char* name) const { return luabind::object_cast<CAnimationEffector*>(Global(name)); }
};

TEST_F(EffectorScriptTest, FactoryEffectorPlaysToItsEndAndIsDeleted) {
    Lua(R"(
        t = CreateAutoRegisterEntity()
        e = CreateAnimationEffector()
        e:AttachTo(t)
        e:SetKey(1, 0, 0)
        e:SetKey(1, 1, 100)
        e:SetDestroysOnEnd(true)
        e:Play()
    )");
    // Target and effector both wait for adoption.
    EXPECT_EQ(manager->GetPendingCount(), 2u);
    std::vector<float> x;
    for (int i = 0; i < 7; ++i) {
        // The keys run from 0 to 100 in one second, so a frame of 0.25 adds 25. The first frame
        // only adopts, which leaves x at 0, and the next four give 25, 50, 75 and 100.
        manager->Update(0.25f);
        Lua("x = t:GetX()");
        x.push_back(Number("x"));
    }
    // Adopted at the end of the first frame; it ends in the sixth and is deleted in the seventh.
    EXPECT_EQ(x, (std::vector<float>{0, 25, 50, 75, 100, 100, 100}));
    // Only the target is left, and the deleted effector must not remain among its children.
    EXPECT_EQ(manager->GetEntityCount(), 1u);
    Lua("hasChilds = t:HasChilds()");
    EXPECT_FALSE(Bool("hasChilds"));
    // The script still holds a handle to the deleted effector, and using it must raise an error.
    // Lua() would treat that error as a failure.
    Scripts().DoString("e:Play()");
    ASSERT_FALSE(Errors().empty());
    EXPECT_TRUE(Contains(Errors().back(), "entity no longer exists")) << Errors().back();
}

// The constructor's object belongs to the manager: the collector drops only the handle.
TEST_F(EffectorScriptTest, ConstructedAutoRegisteredEffectorBelongsToTheManager) {
    const auto live = CCountBase::GetLiveCount();
    Lua("t = CreateAutoRegisterEntity() t:SetName('t')");
    // Adopts the target before the attach by name, and leaves the effector as the only pending
    // entity for the count below.
    manager->Update(0.0f);
    Lua(R"(
        local e = AutoRegAnimationEffector()
        e:AttachTo('nowhere')
        before = e:IsPaused()
        e:AttachTo('t')
        e:SetKey(2, 0, 7)
        e:Play()
        e = nil
        collectgarbage('collect')
    )");
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Attaching to a NULL object, namenowhere"});
    EXPECT_TRUE(Bool("before"));
    // Target and effector both survive the collection, although the script has dropped its handle
    // to the effector.
    EXPECT_EQ(CCountBase::GetLiveCount(), live + 2);
    EXPECT_EQ(manager->GetPendingCount(), 1u);
    Lua("y = t:GetY() hasChilds = t:HasChilds()");
    // Play applies the key at time 0 at once; no frame has run since the effector was made.
    EXPECT_EQ(Number("y"), 7.0f);
    EXPECT_TRUE(Bool("hasChilds"));
    Lua("t = nil collectgarbage('collect')");
    manager.reset();
    EXPECT_EQ(CCountBase::GetLiveCount(), live);
}

TEST_F(EffectorScriptTest, DetachAndAttachToAnEntityObject) {
    // No frame runs here: attaching and detaching take effect immediately, even while both
    // entities are pending.
    Lua(R"(
        t = CreateAutoRegisterEntity()
        e = AutoRegAnimationEffector()
        e:AttachTo(t)
        attached = t:HasChilds()
        e:Detach()
        detached = not t:HasChilds()
    )");
    EXPECT_TRUE(Bool("attached"));
    EXPECT_TRUE(Bool("detached"));
}

// A script-made effector is the collector's: collecting it while attached leaves no link in
// its target, and it never joins the manager, so the manager's frames do not move it.
TEST_F(EffectorScriptTest, ScriptMadeEffectorIsCollectedWhileAttached) {
    const auto live = CCountBase::GetLiveCount();
    // The local is cleared but no collection is forced yet, so the effector is unreachable while
    // its target may still be linked to it.
    Lua(R"(
        t = CreateAutoRegisterEntity()
        local e = AnimationEffector()
        e:AttachTo(t)
        e:SetKey(1, 0, 5)
        e:SetKey(1, 1, 105)
        e:Play()
        x = t:GetX()
        e = nil
    )");
    EXPECT_EQ(Number("x"), 5.0f);
    EXPECT_EQ(manager->GetPendingCount(), 1u);
    // Two half-second frames would carry x from 5 to 105 if the manager were driving this
    // effector.
    manager->Update(0.5f);
    manager->Update(0.5f);
    Lua("x = t:GetX()");
    EXPECT_EQ(Number("x"), 5.0f);
    // Moving the target after the collection exercises it once the effector is gone, when a
    // leftover link would point to freed memory.
    Lua("collectgarbage('collect') hasChilds = t:HasChilds() t:SetX(1)");
    EXPECT_FALSE(Bool("hasChilds"));
    // Only the target remains above the starting count.
    EXPECT_EQ(CCountBase::GetLiveCount(), live + 1);
}

TEST_F(EffectorScriptTest, ScriptMadeEffectorOutlivesItsTarget) {
    Lua("u = CreateAutoRegisterEntity() f = AnimationEffector() f:AttachTo(u) f:SetKey(1, 0, 3) u:Destroy()");
    // After these frames the destroyed target has left the manager, while the script still holds
    // f.
    manager->Update(0.0f);
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetEntityCount(), 0u);
    Lua("f:Play() f:SetToStart() f:Go() paused = f:IsPaused()");
    EXPECT_FALSE(Bool("paused"));
    // The manager does not update this effector, so the test does it by hand, with a key set but
    // no target to apply it to.
    Effector("f")->Update(0.25f);
    Lua("f = nil collectgarbage('collect')");
}

TEST_F(EffectorScriptTest, EveryMemberRunsFromAScript) {
    // All calls form one chunk, so an error in one would stop the rest and fail the test in Lua().
    Lua(R"(
        t = CreateAutoRegisterEntity()
        e = AnimationEffector()
        e:AttachTo(t)
        e:SetMode(2) e:SetKeysMode(0)
        e:SetKey(4, 0, 1) e:SetKey(4, 2, 0.5)
        e:SetSmoothMode(4, false)
        smooth = e:IsSmoothMode(4)
        e:SetDestroysOnEnd(true)
        destroys = e:IsDestroysOnEnd()
        e:SetDestroysOnEnd(false)
        e:SetLifeTime(1, 2)
        e:SetAnimationTime(3)
        duration = e:GetAnimationTime()
        e:SetToFinish()
        visibleAtFinish = t:IsVisible()
        opacityAtFinish = t:GetOpacity()
        e:SetCurrentTime(1.5)
        e:Play() e:Resume() e:Stop()
        stopped = e:IsPaused()
        e:Go()
        e:PlayAt(0.5)
        e:SetToStart()
        visibleAtStart = t:IsVisible()
        opacityAtStart = t:GetOpacity()
        e:EraseAllKeys()
        e:Destroy()
    )");
    EXPECT_FALSE(Bool("smooth"));
    EXPECT_TRUE(Bool("destroys"));
    EXPECT_EQ(Number("duration"), 3.0f);
    EXPECT_FALSE(Bool("visibleAtFinish")) << "time 3 is outside the life window";
    // Time 3 lies past the last opacity key at time 2, so that key's value holds.
    EXPECT_EQ(Number("opacityAtFinish"), 0.5f);
    EXPECT_TRUE(Bool("stopped"));
    // Time 0 comes before the life window opens at 1, so the target is hidden at this end too,
    // while its opacity returns to the first key's 1.
    EXPECT_FALSE(Bool("visibleAtStart"));
    EXPECT_EQ(Number("opacityAtStart"), 1.0f);
    CAnimationEffector* e = Effector("e");
    EXPECT_TRUE(e->IsDestroyed());
    EXPECT_TRUE(e->GetChannel(4)->keys.empty());
}

TEST_F(EffectorScriptTest, ChannelsOutsideOneToSevenWarnFromScripts) {
    Lua(R"(
        e = AnimationEffector()
        e:SetKey(0, 0, 1)
        e:SetKey(8, 0, 1)
        e:SetSmoothMode(8, false)
        smooth = e:IsSmoothMode(0)
    )");
    EXPECT_FALSE(Bool("smooth"));
    // One warning for each of the four calls with channel 0 or 8, the nearest numbers outside the
    // range.
    EXPECT_EQ(Warnings().size(), 4u);
    // The rejected keys must not end up in a neighbouring channel either.
    for (int channel = 1; channel <= CAnimationEffector::kChannelCount; ++channel)
        EXPECT_TRUE(Effector("e")->GetChannel(channel)->keys.empty()) << channel;
}

// Script numbers are doubles: 2^32 + 1 would wrap to channel 1 on its way to an int.
TEST_F(EffectorScriptTest, ChannelsBeyondTheIntRangeStayOutsideAndFractionsFail) {
    Lua(R"(
        e = AnimationEffector()
        e:SetKey(1, 0, 5)
        for _, channel in ipairs({2^32 + 1, 2^32 + 2, -2^32 + 1, 2^40, 1/0}) do
            e:SetKey(channel, 1, 9)
            e:SetSmoothMode(channel, false)
            e:IsSmoothMode(channel)
        end
    )");
    // Five channel numbers with three calls each. Cut to 32 bits, 2^32 + 1 and -2^32 + 1 would
    // both become 1, and 2^32 + 2 would become 2.
    EXPECT_EQ(Warnings().size(), 15u);
    // A wrapped number would have added a second key at time 1 and switched smoothing off for this
    // channel.
    EXPECT_EQ(Effector("e")->GetChannel(1)->keys.size(), 1u);
    EXPECT_TRUE(Effector("e")->IsSmoothMode(1));
    EXPECT_TRUE(Effector("e")->GetChannel(2)->keys.empty());
    // Fractions and NaN are script errors and not warnings. Truncating 1.5 would have written to
    // channel 1, which the last check rules out.
    for (const char* call : {"e:SetKey(1.5, 0, 1)", "e:SetSmoothMode(0/0, true)", "return e:IsSmoothMode(0.5)"}) {
        SCOPED_TRACE(call);
        const std::size_t before = Errors().size();
        Scripts().DoString(call);
        const std::vector<std::string> errors = Errors();
        ASSERT_GT(errors.size(), before);
        EXPECT_TRUE(Contains(errors.back(), "is not a whole number")) << errors.back();
    }
    EXPECT_EQ(Effector("e")->GetChannel(1)->keys.size(), 1u);
}

TEST_F(EffectorScriptTest, SplineKeysFromScripts) {
    Lua(R"(
        e = CreateAnimationEffector()
        MakePositionKeysBySpline(e, Vector(0, 0), Vector(0, 100), Vector(100, 100), Vector(100, 0), 4, 2, 1)
        big = AnimationEffector()
        MakePositionKeysBySpline(big, Vector(0, 0), Vector(0, 0), Vector(1, 1), Vector(1, 1), -1, 1, 0)
        MakePositionKeysBySpline(nil, Vector(0, 0), Vector(0, 0), Vector(1, 1), Vector(1, 1), 4, 1, 0)
    )");
    const auto& x = Effector("e")->GetChannel(1)->keys;
    // Four steps give five keys, spread over 2 seconds from time 1: 1, 1.5, 2, 2.5 and 3. The last
    // takes its x from the final point, 100.
    ASSERT_EQ(x.size(), 5u);
    EXPECT_EQ(x[1].time, 1.5f);
    EXPECT_EQ(x[4].time, 3.0f);
    EXPECT_EQ(x[4].value, 100.0f);
    // A step count of -1 ends up at the upper limit with a warning, and the extra key is the
    // starting point.
    EXPECT_EQ(Effector("big")->GetChannel(2)->keys.size(), PelorinEngine::kMaxSplineSteps + 1);
    const std::vector<std::string> warnings = Warnings();
    // The capped count and the nil effector each warn once, in call order, without stopping the
    // script.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(Contains(warnings[0], "capped at 10000")) << warnings[0];
    EXPECT_TRUE(Contains(warnings[1], "no effector")) << warnings[1];
}

} // namespace
