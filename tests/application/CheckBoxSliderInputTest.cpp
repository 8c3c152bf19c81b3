// Check boxes and sliders in the running game, made by the script factories and driven by
// mouse and key events pushed to the window: what a drag gives and commits frame by frame
// and how often the action runs (continuous or not), clicking the track, releasing off the
// slider, and the check box pressed and released inside or outside.

#include "FrameScript.h"
#include "RunningGame.h"

#include "EntityManager/Entity/GUI/CheckBox.h"
#include "EntityManager/Entity/GUI/Slider.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

using namespace apptest;
using PelorinEngine::CCheckBox;
using PelorinEngine::CSlider;

namespace {

class CheckBoxSliderInputTest : public RunningGame {
protected:
    void SetUp() override {
        RunningGame::SetUp();
        StartScriptLog();
        RunLua(R"(
            function Moved() Note(tostring(slider:GetValue())) end
            function Toggled() Note(tostring(box:GetState())) end
        )");
        pointer_.Move(0, 0);
        RunLoopFrame(*Pge());
    }

    // On the slider's row, pointer x gives the value (x − 100) / 200: the rectangle starts at
    // 97.5, is 205 wide and has a 5-pixel knob.
    CSlider* MakeSlider(bool continuous) {
        RunLua("slider = CreateSlider() slider:SetRect(0, 0, 205, 20) slider:SetXY(200, 200) "
               "slider:SetValue(0.25) slider:SetAction('Moved')");
        auto* s = luabind::object_cast<CSlider*>(Global("slider"));
        s->SetContinuous(continuous);
        return s;
    }
    // 100 × 40 around (300, 200), with the Enter key as its key equivalent.
    CCheckBox* MakeCheckBox() {
        RunLua("box = CreateCheckBox() box:SetRect(0, 0, 100, 40) box:SetXY(300, 200) "
               "box:SetAction('Toggled') box:SetKeyEquivalent(13)");
        return luabind::object_cast<CCheckBox*>(Global("box"));
    }

    // Words: "at:X" moves the pointer to x X on the controls' row, "off:X" to x X below
    // them; "in" and "out" move it onto and off the check box; "press" and "release" work the
    // left button, "enter" and "enter-up" the Enter key.
    bool Word(const std::string& w) {
        if (w.rfind("at:", 0) == 0)
            pointer_.Move(std::stoi(w.substr(3)), 200);
        else if (w.rfind("off:", 0) == 0)
            pointer_.Move(std::stoi(w.substr(4)), 400);
        else if (w == "in" || w == "out")
            w == "in" ? pointer_.Move(320, 190) : pointer_.Move(10, 10);
        else if (w == "press" || w == "release")
            pointer_.Button(SDL_BUTTON_LEFT, w == "press");
        else if (w == "enter" || w == "enter-up")
            testsupport::PushKey(WindowPointer::Window(), SDL_SCANCODE_RETURN, w == "enter");
        else
            return false;
        return true;
    }
    void Frames(const std::string& script, const std::function<void()>& afterFrame = nullptr) {
        PlayFrames(*Pge(), script, [this](const std::string& w) { return Word(w); }, afterFrame);
    }
    void Settle() { SettleFrames(*Pge()); }

    WindowPointer pointer_;
};

TEST_F(CheckBoxSliderInputTest, SliderDragsCommitsAndRunsItsAction) {
    const struct {
        const char* frames;
        bool continuous;
        const char* values;  // after each frame; "d" while dragging
        const char* actions;
    } cases[] = {
        // Dragging the knob.
        {"at:150 press | at:200 | at:250 | release", true, "0.25d 0.5d 0.75d 0.75", "0.5, 0.75, 0.75, 0.75"},
        {"at:150 press | at:200 | at:250 | release", false, "0.25d 0.25d 0.25d 0.75", "0.75"},
        // Clicking the track: the drag update of the release frame moves the value.
        {"at:250 press | release", true, "0.25d 0.75", "0.75, 0.75"},
        {"at:250 press | release", false, "0.25d 0.75", "0.75"},
        // Press and release in one frame: nothing was dragged, the action runs all the same.
        {"at:250 press release", true, "0.25", "0.25"},
        {"at:250 press release", false, "0.25", "0.25"},
        // Released off the slider: the drag follows x wherever the pointer is.
        {"at:150 press | at:200 | off:330 release", true, "0.25d 0.5d 1", "0.5, 1, 1"},
        {"at:150 press | at:200 | off:30 release", false, "0.25d 0.25d 0", "0"},
        // A press that starts off the slider drags nothing.
        {"off:150 press | at:200 | release", true, "0.25 0.25 0.25", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.frames << (k.continuous ? " (continuous)" : ""));
        CSlider* s = MakeSlider(k.continuous);
        Settle();
        std::ostringstream values;
        Frames(k.frames, [&] { values << (values.tellp() > 0 ? " " : "") << s->GetValue() << (s->IsDragging() ? "d" : ""); });
        EXPECT_EQ(values.str(), k.values);
        EXPECT_EQ(TakeScriptLog(), k.actions);
        RunLua("slider:Destroy()");
        Frames("off:0");
        Settle();
    }
    EXPECT_EQ(CountEntries(Log(), "Error: "), 0u) << Log();
}

TEST_F(CheckBoxSliderInputTest, CheckBoxTogglesWhenPressedAndReleasedOnIt) {
    const struct {
        const char* frames;
        bool enabled;
        int state;
        const char* actions;
    } cases[] = {
        {"in press | release", true, 1, "1"},
        {"in press release", true, 1, "1"},
        {"in press | release | press | release", true, 0, "1, 0"},
        {"in press | out release", true, 0, ""},
        {"in press | out | release", true, 0, ""},
        {"in press | out | in | release", true, 1, "1"},
        {"out press | in | release", true, 0, ""},
        // The key equivalent runs the action without toggling.
        {"out enter | enter-up", true, 0, "0"},
        // Disabled: the click still toggles, but no action runs.
        {"in press | release", false, 1, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.frames << (k.enabled ? "" : " (disabled)"));
        CCheckBox* box = MakeCheckBox();
        box->SetEnabled(k.enabled);
        Settle();
        Frames(k.frames);
        EXPECT_EQ(box->GetState(), k.state);
        EXPECT_EQ(TakeScriptLog(), k.actions);
        RunLua("box:Destroy()");
        Frames("out");
        Settle();
    }
    EXPECT_EQ(CountEntries(Log(), "Error: "), 0u) << Log();
}

} // namespace
