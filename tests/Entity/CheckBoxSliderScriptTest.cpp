// "CheckBox", "Slider", "CreateCheckBox" and "CreateSlider" as scripts see them: the factories
// leave the controls to the entity manager, the members reach their operations, the numbers
// animation stays the slider's (refused by "DeleteAnimation", gone with the slider), and a
// factory without an entity manager is a script error.
#include "ControlImageTestSupport.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/GUI/CheckBox.h"
#include "EntityManager/Entity/GUI/Slider.h"
#include "script/ScriptManager.h"
#include "script/ScriptErrorRepeats.h"

#include <luabind/luabind.hpp>

using namespace controltest;
using PelorinEngine::CCheckBox;
using PelorinEngine::CSlider;
using PelorinEngine::GetScriptManager;

namespace {

class CheckBoxSliderScriptTest : public ControlImageFixture {
protected:
    // Both images are given as a name, a width and a height. Numbers.bmp at 50 × 24 holds exactly
    // ten cells of 10 × 12, five across and two down, which the numbers animation relies on.
    CheckBoxSliderScriptTest() : ControlImageFixture({{"On.bmp", 16, 16}, {"Numbers.bmp", 50, 24}}) {}
    void TearDown() override {
        // Script handles are released before the base fixture takes down what they refer to.
        GetScriptManager().DoString("c, s, n, r = nil, nil, nil, nil collectgarbage('collect')");
        ControlImageFixture::TearDown();
    }

    // The log entries the code wrote.
    std::vector<std::string> Run(const std::string& code) {
        return Logged([&] { GetScriptManager().DoString(code); });
    }
    // Code that must run without a warning or an error.
    void ExpectClean(const std::string& code) {
        // Looks only for warnings and errors; other log entries are allowed, so code that loads
        // textures may log about it.
        const std::vector<std::string> entries = Run(code);
        EXPECT_FALSE(AnyStartsWith(entries, "Warning: ") || AnyStartsWith(entries, "Error: "))
            << code << "\n" << ::testing::PrintToString(entries);
    }
    // Reads the global at the moment of the call, so a later script run can change what the next
    // call returns.
    static luabind::object Global(const char* name) { return luabind::globals(GetScriptManager().GetState())[name]; }
    template <typename T>
    static T Get(const char* name) {
        return luabind::object_cast<T>(Global(name));
    }
    static bool AnyStartsWith(const std::vector<std::string>& entries, const std::string& prefix) {
        // A prefix counts only at position 0, so the word "Error" further inside a message doesn't
        // match.
        for (const std::string& e : entries)
            if (e.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // Deletes what was destroyed and adopts what is pending.
    void Settle() {
        manager_->Update(0);
        manager_->Update(0);
    }
};

TEST_F(CheckBoxSliderScriptTest, FactoriesLeaveTheControlsToTheManager) {
    ExpectClean("c = CreateCheckBox() s = CreateSlider()");
    // No update has run yet, so both controls are still in the queue and none is adopted.
    EXPECT_EQ(manager_->GetPendingCount(), 2u);
    auto* box = Get<CCheckBox*>("c");
    auto* slider = Get<CSlider*>("s");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(box->GetParent(), nullptr);
    EXPECT_EQ(box->GetName(), "");
    EXPECT_EQ(slider->GetName(), "");
    // The knob size and the continuous flag that a slider has before a script changes them.
    EXPECT_EQ(slider->GetKnobSize(), 5);
    EXPECT_TRUE(slider->IsContinuous());
    // The collector does not delete them.
    ExpectClean("c, s = nil, nil collectgarbage('collect') collectgarbage('collect')");
    Settle();
    // Both were adopted although no script handle is left, and box can still be read because the
    // manager keeps the control.
    EXPECT_EQ(manager_->GetEntityCount(), 2u);
    EXPECT_EQ(box->GetState(), 0);
}

TEST_F(CheckBoxSliderScriptTest, MembersReachTheirOperations) {
    ExpectClean(R"(
        c = CreateCheckBox()
        c:SetState(7)
        c:SetOnTexture('On.bmp')
        c:SetOffTexture('On.bmp')
        c:SetRect(10, 20, 30, 40)
        c:SetKeyEquivalent(13)
        s = CreateSlider()
        s:SetValue(1.5)
        s:SetKnobSize(9)
        s:SetContinuous(false)
        s:SetBackgroundTexture('On.bmp')
        s:SetFillTexture('On.bmp')
        s:SetKnobTexture('On.bmp')
        r = { state = c:GetState(), hit = c:TestPoint(40, 60), miss = c:TestPoint(41, 60),
              key = c:GetKeyEquivalent(), value = s:GetValue(), knob = s:GetKnobSize(),
              continuous = s:IsContinuous(), dragging = s:IsDragging(), numbers = s:GetNumbersAnimation() }
    )");
    // The script gathers its results in one table, so everything is read from a single run.
    const luabind::object r = Global("r");
    // The state is kept as given; 7 isn't reduced to on or off.
    EXPECT_EQ(luabind::object_cast<int>(r["state"]), 7);
    // SetRect takes x, y, width and height: 10 + 30 = 40 and 20 + 40 = 60, so (40, 60) is the far
    // corner and still inside, while x = 41 is one past it.
    EXPECT_TRUE(luabind::object_cast<bool>(r["hit"]));
    EXPECT_FALSE(luabind::object_cast<bool>(r["miss"]));
    EXPECT_EQ(luabind::object_cast<int>(r["key"]), 13);
    EXPECT_EQ(luabind::object_cast<float>(r["value"]), 1.5f);
    EXPECT_EQ(luabind::object_cast<int>(r["knob"]), 9);
    EXPECT_FALSE(luabind::object_cast<bool>(r["continuous"]));
    EXPECT_FALSE(luabind::object_cast<bool>(r["dragging"]));
    // No numbers texture was set on this slider, so the script gets nil and not a handle to
    // nothing.
    EXPECT_EQ(luabind::type(r["numbers"]), LUA_TNIL);
    // That the textures arrived is checked on the C++ objects: each slot must hold an image after
    // its setter.
    auto* box = Get<CCheckBox*>("c");
    EXPECT_NE(box->GetOnImage(), nullptr);
    EXPECT_NE(box->GetOffImage(), nullptr);
    auto* slider = Get<CSlider*>("s");
    EXPECT_NE(slider->GetBackgroundImage(), nullptr);
    EXPECT_NE(slider->GetFillImage(), nullptr);
    EXPECT_NE(slider->GetKnobImage(), nullptr);
}

TEST_F(CheckBoxSliderScriptTest, NumbersAnimationStaysTheSliders) {
    ExpectClean(R"(
        s = CreateSlider()
        s:SetNumbersTexture('Numbers.bmp', 10, 12)
        n = s:GetNumbersAnimation()
        r = { frames = n:GetFrames(), w = n:GetWidth(), hot = n:GetHotY() }
    )");
    // The 50 × 24 image cut into 10 × 12 cells gives 5 × 2 = 10 frames. The hot spot lies in the
    // middle of a cell, 12 / 2 = 6 down.
    const luabind::object r = Global("r");
    EXPECT_EQ(luabind::object_cast<int>(r["frames"]), 10);
    EXPECT_EQ(luabind::object_cast<float>(r["w"]), 10.0f);
    EXPECT_EQ(luabind::object_cast<float>(r["hot"]), 6.0f);

    // A size below 1 is refused with a warning and keeps the animation.
    const std::vector<std::string> refused = Run("s:SetNumbersTexture('Numbers.bmp', 0, 12)");
    EXPECT_TRUE(AnyStartsWith(refused, "Warning: ")) << ::testing::PrintToString(refused);
    EXPECT_FALSE(AnyStartsWith(refused, "Error: "));
    // Read through the old handle n, which would be stale if the refused call had dropped or
    // replaced the animation.
    ExpectClean("r = n:GetFrames()");
    EXPECT_EQ(Get<int>("r"), 10);

    // Scripts may not free it.
    const std::vector<std::string> deleted = Run("DeleteAnimation(n) DeleteAnimation(s:GetNumbersAnimation())");
    size_t refusals = 0;
    for (const std::string& e : deleted)
        refusals += e.rfind("Warning: DeleteAnimation: refused", 0) == 0 ? 1 : 0;
    EXPECT_EQ(refusals, 2u) << ::testing::PrintToString(deleted);
    // The animation still answers, so the refusals really left it in place.
    ExpectClean("r = n:GetWidth()");
    EXPECT_EQ(Get<float>("r"), 10.0f);

    // Gone with the slider: the handle gives a script error, deleting it is refused quietly.
    ExpectClean("s:Destroy()");
    // Destroy only marks the slider; the updates delete it, and its animation with it. Until then
    // n would still work.
    Settle();
    // r is set to 0 first because it holds 10 from before. The error ends the chunk ahead of the
    // second assignment, so r stays 0.
    const std::vector<std::string> stale = Run("r = 0 r = n:GetFrames()");
    ASSERT_TRUE(AnyStartsWith(stale, "Error: ")) << ::testing::PrintToString(stale);
    EXPECT_EQ(Get<int>("r"), 0);
    // Even with the animation gone, DeleteAnimation answers with its own warning, where a member
    // call through the same handle is an error.
    const std::vector<std::string> late = Run("DeleteAnimation(n)");
    EXPECT_TRUE(AnyStartsWith(late, "Warning: DeleteAnimation: refused"));
    EXPECT_FALSE(AnyStartsWith(late, "Error: "));
    // The slider's handle is as stale as the animation's, so a member call on it is an error too.
    EXPECT_TRUE(AnyStartsWith(Run("s:SetValue(1)"), "Error: "));
}

TEST_F(CheckBoxSliderScriptTest, FactoriesWithoutAnEntityManagerAreScriptErrors) {
    // Taken away before the factories run, since they have no other owner to hand a control to.
    manager_.reset();
    for (const char* code : {"c = CreateCheckBox()", "s = CreateSlider()"}) {
        // Each case's error whole, although they fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        const std::vector<std::string> entries = Run(code);
        EXPECT_TRUE(AnyStartsWith(entries, "Error: ")) << code << "\n" << ::testing::PrintToString(entries);
    }
    // The error stops each chunk before its assignment, so neither global is left with a half-made
    // control.
    EXPECT_EQ(luabind::type(Global("c")), LUA_TNIL);
    EXPECT_EQ(luabind::type(Global("s")), LUA_TNIL);
}

} // namespace
