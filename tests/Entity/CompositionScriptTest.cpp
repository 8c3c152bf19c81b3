// Compositions as scripts build them: "CreateCompositionElement", "CreateCompositionSequence"
// and their members, and what a script may still do with handles whose objects have moved
// on: an element that outlived its sequence, a sequence the entity manager deleted.
#include "CompositionTestSupport.h"

#include "EntityManager/CountBase.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "script/ScriptManager.h"
#include "script/ScriptErrorRepeats.h"

#include <luabind/luabind.hpp>

#include <cstdint>
#include <string>
#include <vector>

using namespace compositiontest;

namespace {

// Drives composition classes the way a script does and checks the outcome from C++. A test runs
// Lua text that leaves its objects in global variables, advances them by calling Update on the
// sequence or on the entity manager, and then reads the globals back through luabind. Those
// globals carry state from one snippet to the next within a test, so the order of the calls
// matters. Failures are observed through the log: captured entries show whether a call gave a
// script error, a warning or nothing.
class CompositionScriptTest : public CompositionFixture {
protected:
    void SetUp() override {
        // The scripts name the picture without a path, so the folder that holds it has to be the
        // application folder before a test creates an element.
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        // Three bytes a pixel for 20 by 10 pixels, 600 bytes in all. Tests rely on this size: a
        // width of 20, a hot spot at 10, and 30 for width plus height.
        ASSERT_TRUE(WriteBmp24(dir_ / "Box.bmp", 20, 10, std::vector<uint8_t>(20 * 10 * 3, 0x40)));
        CompositionFixture::SetUp();
    }
    void TearDown() override {
        // Handles are dropped and collected before the base fixture is torn down, so that no
        // script object outlasts it. A test that keeps an entity in another global has to clear it
        // itself or add the name here, with one more nil.
        Lua("seq, e, f, screen, eff, result = nil, nil, nil, nil, nil, nil collectgarbage('collect')");
        CompositionFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // For text that may fail: nothing is checked here, so a caller that expects an error captures
    // the log around the call.
    static void Lua(const std::string& code) { PelorinEngine::GetScriptManager().DoString(code); }
    // Script text that must run without a script error.
    void Run(const std::string& code) {
        const auto errors = Logged("Error: ", [&] { Lua(code); });
        // The message is evaluated only when the check fails, so errors[0] is not read from an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors[0];
    }
    // The object refers to the value the global has at the time of the call. After a script
    // assigns the name again, it has to be fetched anew.
    static luabind::object Global(const char* name) {
        return luabind::globals(PelorinEngine::GetScriptManager().GetState())[name];
    }
    // How many of the log entries start with `prefix`.
    static size_t Count(const std::vector<std::string>& entries, const std::string& prefix) {
        size_t n = 0;
        for (const std::string& e : entries)
            n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    template <typename T>
    static T Get(const char* name) {
        // The cast throws if the global holds another type. A pointer obtained this way is
        // borrowed: it stays good only while something, such as the script's handle, keeps the
        // object.
        return luabind::object_cast<T>(Global(name));
    }
};

TEST_F(CompositionScriptTest, ScriptBuildsAndPlaysAComposition) {
    Run(R"(
        seq = CreateCompositionSequence()
        e = CreateCompositionElement('Box.bmp')
        e:SetName('box')
        seq:AddElement(e)
        eff = e:GetEffector()
        eff:SetKey(1, 0, 0)
        eff:SetKey(1, 1, 100)
        seq:SetDuration(2)
        seq:SetSpeed(2)
        seq:Play()
        result = { w = e:GetTexture():GetWidth(), hot = e:GetTexture():GetHotX(),
                   found = seq:GetElementByName('box'):GetName(), missing = seq:GetElementByName('none'),
                   duration = seq:GetDuration(), speed = seq:GetSpeed(), cyclic = seq:IsCyclic(),
                   destroys = seq:IsDestroysOnEnd() }
    )");
    const luabind::object result = Global("result");
    EXPECT_EQ(luabind::object_cast<float>(result["w"]), 20.0f);
    // Half the width of 20, so the hot spot lies at the picture's centre.
    EXPECT_EQ(luabind::object_cast<float>(result["hot"]), 10.0f);
    EXPECT_EQ(luabind::object_cast<std::string>(result["found"]), "box");
    EXPECT_EQ(luabind::type(result["missing"]), LUA_TNIL);
    EXPECT_EQ(luabind::object_cast<float>(result["duration"]), 2.0f);
    EXPECT_EQ(luabind::object_cast<float>(result["speed"]), 2.0f);
    EXPECT_FALSE(luabind::object_cast<bool>(result["cyclic"]));
    EXPECT_TRUE(luabind::object_cast<bool>(result["destroys"]));

    auto* sequence = Get<CCompositionSequence*>("seq");
    // A step of 0.25 at speed 2 advances the clock by 0.5, halfway between the keys 0 at time 0
    // and 100 at time 1, hence x = 50.
    sequence->Update(0.25f);
    Run("result = { x = e:GetX(), time = seq:GetCurrentTime() }");
    EXPECT_EQ(luabind::object_cast<float>(Global("result")["x"]), 50.0f);
    EXPECT_EQ(luabind::object_cast<float>(Global("result")["time"]), 0.5f);

    // "Rewind" takes a time or a boolean.
    Run("seq:Rewind(0.25) result = e:GetX()");
    EXPECT_EQ(Get<float>("result"), 25.0f);
    Run("seq:Rewind(true) result = e:GetX()");
    // True means the end. The last key, at time 1, lies before the duration of 2, so x stays at
    // that key's value of 100.
    EXPECT_EQ(Get<float>("result"), 100.0f);
    Run("seq:PlayFrom(0.5, 1) seq:Pause() seq:Resume() seq:PlayFrom(0.75) result = seq:GetCurrentTime()");
    // No update runs between the last PlayFrom and the reading, so the time is exactly the start
    // that was passed.
    EXPECT_EQ(Get<float>("result"), 0.75f);
}

// The element's flag is its own; the sequence's, without a parent element, is the entity's.
TEST_F(CompositionScriptTest, SetVisibleIsTheElementsOwn) {
    // SetVisible picks the flag by whether a parent element is set at that moment, so f gets its
    // parent first. With the last two calls swapped, f would change its entity flag, as seq does.
    Run(R"(
        seq = CreateCompositionSequence()
        e = CreateCompositionElement('Box.bmp')
        e:SetVisible(false)
        seq:SetVisible(false)
        f = CreateCompositionSequence()
        f:SetParentElement(seq)
        f:SetVisible(false)
    )");
    auto* element = Get<CCompositionElement*>("e");
    EXPECT_FALSE(element->IsElementVisible());
    EXPECT_TRUE(element->IsVisible());
    auto* sequence = Get<CCompositionSequence*>("seq");
    EXPECT_TRUE(sequence->IsElementVisible());
    EXPECT_FALSE(sequence->IsVisible());
    auto* inner = Get<CCompositionSequence*>("f");
    EXPECT_FALSE(inner->IsElementVisible());
    EXPECT_TRUE(inner->IsVisible());
}

TEST_F(CompositionScriptTest, BlendColourTakesThirtyTwoBitNumbersOnly) {
    // -1 wraps to all 32 bits set, and 0 is a real colour, distinct from having none. Refused are
    // a fraction, 2^40, which needs more than 32 bits, and 0/0, which is not a number.
    const struct Case {
        const char* number;
        bool accepted;
        std::uint32_t color;
    } cases[] = {
        {"0x80FF0000", true, 0x80FF0000}, {"0", true, 0}, {"-1", true, 0xFFFFFFFF},
        {"1.5", false, 0}, {"2^40", false, 0}, {"0/0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A new element for each case; otherwise a colour accepted earlier would still be set when
        // a later number is refused.
        Run("e = CreateCompositionElement('Box.bmp')");
        // Run inside the capture also requires that a refusal raises no script error, only the
        // warning counted below.
        const auto warnings = Warnings([&] { Run(std::string("e:SetBlendColor(") + c.number + ")"); });
        auto* element = Get<CCompositionElement*>("e");
        EXPECT_EQ(element->HasBlendColor(), c.accepted);
        EXPECT_EQ(warnings.size(), c.accepted ? 0u : 1u);
        if (c.accepted) {
            EXPECT_EQ(element->GetBlendColor(), c.color);
        }
    }
}

TEST_F(CompositionScriptTest, ParentLinksFromScripts) {
    // RegisterParentInfo takes the child's name first and the parent's second. The link is only
    // recorded there; Play turns it into a parent pointer.
    Run(R"(
        seq = CreateCompositionSequence()
        e = CreateCompositionElement('Box.bmp')
        f = CreateCompositionElement('Box.bmp')
        e:SetName('e')
        f:SetName('f')
        seq:AddElement(e)
        seq:AddElement(f)
        seq:RegisterParentInfo('f', 'e')
        seq:Play()
        result = f:GetParentElement():GetName()
    )");
    EXPECT_EQ(Get<std::string>("result"), "e");
    // A loop is refused with a warning, not a script error.
    const auto warnings = Warnings([&] { Run("e:SetParentElement(f) result = e:GetParentElement()"); });
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(luabind::type(Global("result")), LUA_TNIL);
    Run("f:SetParentElement(nil) result = f:GetParentElement()");
    EXPECT_EQ(luabind::type(Global("result")), LUA_TNIL);
}

TEST_F(CompositionScriptTest, ElementNobodyAddedIsCollected) {
    const std::int32_t before = PelorinEngine::CCountBase::GetLiveCount();
    Run("e = CreateCompositionElement('Box.bmp') seq = CreateCompositionSequence()");
    // The counter covers more than this test's objects, so only the difference counts: element and
    // sequence, each with one effector.
    EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), before + 4) << "two entities and their effectors";
    // Clearing the globals only makes the handles collectable; the explicit collection deletes the
    // objects before the count is read. The sequence was attached to nothing, so the manager has
    // no claim on it.
    Run("e, seq = nil, nil collectgarbage('collect')");
    EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), before);
}

TEST_F(CompositionScriptTest, ElementOutlivesItsSequenceWhileAScriptHoldsIt) {
    Run(R"(
        seq = CreateCompositionSequence()
        e = CreateCompositionElement('Box.bmp')
        eff = e:GetEffector()
        seq:AddElement(e)
        seq = nil
        collectgarbage('collect')
        e:SetX(12)
        eff:SetKey(1, 0, 5)
        eff:SetToStart()
        result = e:GetX()
    )");
    // SetToStart writes the key value 5 over the 12 set before, which shows that the effector
    // still drives the element after the sequence is gone.
    EXPECT_EQ(Get<float>("result"), 5.0f);
    // The effector a script holds outlives its element, detached.
    Run("e = nil collectgarbage('collect') eff:Play() eff:SetToStart() result = eff:IsPaused()");
    // Paused although Play was just called, because the effector no longer has an entity to run
    // on.
    EXPECT_TRUE(Get<bool>("result"));
}

// The manager deletes a sequence it runs once it has ended; the script's handle then gives
// a script error, not a dangling pointer, and the element the script holds lives on.
TEST_F(CompositionScriptTest, SequenceTheManagerDeletedGivesAScriptError) {
    Run(R"(
        screen = CreateAutoRegisterEntity()
        seq = CreateCompositionSequence()
        e = CreateCompositionElement('Box.bmp')
        seq:AddElement(e)
        seq:AttachTo(screen)
        seq:SetDuration(0.25)
        seq:Play()
    )");
    // The first update adopts the sequence, the second brings its clock to 0.25, which equals the
    // duration but does not end it yet, the third ends it and the fourth deletes it.
    for (int i = 0; i < 4; ++i)
        manager->Update(0.25f);
    // The method lookup reports the dead entity as well, so there may be more than one error.
    const auto errors = Logged("Error: ", [] { Lua("result = 1 result = seq:GetCurrentTime()"); });
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("entity no longer exists"), std::string::npos) << errors.back();
    // The chunk stops at the failing call, before its assignment, so the 1 set just before
    // remains.
    EXPECT_EQ(Get<int>("result"), 1);
    Run("e:SetX(3) result = e:GetX()");
    EXPECT_EQ(Get<float>("result"), 3.0f);
}

// A nil element gives one Warning and changes nothing.
TEST_F(CompositionScriptTest, NilElementIsRefusedWithAWarning) {
    Run("seq = CreateCompositionSequence() e = CreateCompositionElement('Box.bmp') seq:AddElement(e)");
    for (const char* code : {"seq:AddElement(nil)", "seq:RemoveElement(nil)"}) {
        SCOPED_TRACE(code);
        const auto entries = Logged("", [&] { Lua(code); });
        // Exactly one entry of any kind, so a script error beside the warning would fail here too.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].rfind("Warning: ", 0), 0u) << entries[0];
        EXPECT_EQ(Get<CCompositionSequence*>("seq")->GetElements().size(), 1u);
    }
}

// An element's effector moved onto an entity that is not an element: the element still
// drives it, and the life window switches that entity's own visible flag.
TEST_F(CompositionScriptTest, ElementEffectorOnAPlainEntitySwitchesItsVisibility) {
    Run(R"(
        screen = CreateAutoRegisterEntity()
        seq = CreateCompositionSequence()
        e = CreateCompositionElement('Box.bmp')
        seq:AddElement(e)
        eff = e:GetEffector()
        eff:SetLifeTime(0.5, 1)
        eff:SetAnimationTime(2)
        eff:AttachTo(screen)
        seq:Play()
    )");
    auto* sequence = Get<CCompositionSequence*>("seq");
    // The steps add up to 0.25, 0.75 and 1.25: before, inside and after the life window from 0.5
    // to 1. The animation time of 2 leaves room for all three.
    const struct {
        float dt;
        bool visible;
    } steps[] = {{0.25f, false}, {0.5f, true}, {0.5f, false}};
    for (const auto& step : steps) {
        sequence->Update(step.dt);
        Run("result = screen:IsVisible()");
        EXPECT_EQ(Get<bool>("result"), step.visible) << "at " << sequence->GetEffector()->GetCurrentTime();
        EXPECT_TRUE(Get<CCompositionElement*>("e")->IsElementVisible());
        // The element is drawn at every step, even while the other entity is hidden, because the
        // window no longer acts on the element itself.
        EXPECT_EQ(Frame([&] { sequence->Render(); }).size(), 1u);
    }
}

// The element owns its animation: a script may change it but not free it.
TEST_F(CompositionScriptTest, DeleteAnimationRefusesAnElementsAnimation) {
    Run(R"(
        seq = CreateCompositionSequence()
        e = CreateCompositionElement('Box.bmp')
        seq:AddElement(e)
        seq:Play()
        f = e:GetTexture()
    )");
    // Tries both a handle fetched on the spot and one kept from earlier; each must be refused,
    // hence two warnings.
    const auto entries = Logged("", [] { Lua("DeleteAnimation(e:GetTexture()) DeleteAnimation(f)"); });
    EXPECT_EQ(Count(entries, "Warning: DeleteAnimation: refused"), 2u);
    EXPECT_EQ(Count(entries, "Error"), 0u);
    Run("result = f:GetWidth() + e:GetTexture():GetHeight()");
    EXPECT_EQ(Get<float>("result"), 30.0f);
    auto* sequence = Get<CCompositionSequence*>("seq");
    sequence->Update(0.25f);
    const auto quads = Frame([&] { sequence->Render(); });
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NE(quads[0].texture, 0u);
}

// The animation handle does not keep the element's animation: once the element is gone,
// using the handle is a script error, and deleting it is refused without one.
TEST_F(CompositionScriptTest, ElementsAnimationKeptAfterTheElementGivesAScriptError) {
    // In the first ending the script's handle is the element's only holder. In the second the
    // sequence's list still holds it after e is cleared, so it goes only once the sequence is
    // collected as well.
    const char* const endings[] = {
        "e = nil collectgarbage('collect')",
        "seq:AddElement(e) e = nil collectgarbage('collect') seq = nil collectgarbage('collect')",
    };
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        // Each case's error whole, although they fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        Run("seq = CreateCompositionSequence() e = CreateCompositionElement('Box.bmp') f = e:GetTexture()");
        Run("result = f:GetWidth()");
        EXPECT_EQ(Get<float>("result"), 20.0f);
        Run(ending);
        const auto errors = Logged("Error: ", [] { Lua("result = 1 result = f:GetFrames()"); });
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("animation no longer exists"), std::string::npos) << errors.back();
        EXPECT_EQ(Get<int>("result"), 1);
        const auto entries = Logged("", [] { Lua("DeleteAnimation(f)"); });
        EXPECT_EQ(Count(entries, "Warning: DeleteAnimation: refused"), 1u);
        EXPECT_EQ(Count(entries, "Error"), 0u);
    }
}

TEST_F(CompositionScriptTest, EndActionRunsInTheScript) {
    // Without destroy-on-end the sequence survives its end, which lets the test set another action
    // and play it a second time.
    Run(R"(
        seq = CreateCompositionSequence()
        result = 0
        function Finished() result = result + 1 end
        seq:SetDuration(0.5)
        seq:SetEndAction('Finished')
        seq:SetDestroysOnEnd(false)
        seq:Play()
        f = { count = 0 }
        function f:Again() self.count = self.count + 1 end
    )");
    auto* sequence = Get<CCompositionSequence*>("seq");
    // One step of 1 passes the duration of 0.5, so a single update reaches the end and runs the
    // action once.
    sequence->Update(1.0f);
    EXPECT_EQ(Get<int>("result"), 1);
    // With an object given, the name is looked up as its method and the object arrives as self, so
    // the count in f rises.
    Run("seq:SetEndAction('Again', f) seq:Play()");
    sequence->Update(1.0f);
    EXPECT_EQ(luabind::object_cast<int>(Global("f")["count"]), 1);
    // TearDown does not clear this name, so the test removes its function itself.
    Run("Finished = nil");
}

} // namespace
