// A scripted game screen in the running game: its script comes from the script archive, the
// game makes it current, and the pointer and the left button pushed to the window reach its
// object; a screen that ends itself from a handler fades out and goes.
#include "application/FrameScript.h"
#include "application/RunningGame.h"

#include "EntityManager/Entity.h"
#include "EntityManager/EntityManager.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace apptest;

namespace {

// One object, a 20×20 opaque lamp at (200, 150); every callback the screen does not note is a
// quiet no-op.
constexpr const char* kLampScreen = R"(
function LampScreen(className, screen)
    local self = {screen = screen}
    screen:CreateObject('lamp', CreateAnimationByTextureName('Lamp.bmp'), 200, 150, 1, 0, 1, 1)
    function self:OnGainFocus() Note('focus') end
    function self:OnObjectMouseEnter(o) Note('enter ' .. o:GetName()) end
    function self:OnObjectMouseLeave(o) Note('leave ' .. o:GetName()) end
    function self:OnObjectMouseDown(o) Note('down ' .. o:GetName()) end
    function self:OnObjectMouseUp(o)
        Note('up ' .. o:GetName())
        if closeOnUp then self.screen:ScreenDestroy() end
    end
    function self:OnBeforeDestroy() Note('before destroy') end
    return setmetatable(self, {__index = function() return function() end end})
end
)";

class ScriptedGameScreenGameTest : public RunningGame {
protected:
    void Prepare() override {
        auto scripts = RecordingScripts();
        scripts.push_back({"Data/Scripts/Screens/Lamp.asc", kLampScreen});
        sandbox.WriteScripts(scripts);
        ASSERT_TRUE(WriteBmp24(sandbox.WorkDir() / "Lamp.bmp", 20, 20, std::vector<uint8_t>(20 * 20 * 3, 0x80)));
        ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
    }
    void TearDown() override {
        RunningGame::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // Frames of words: "on" and "off" move the pointer onto the lamp and away, "press" and
    // "release" work the left button.
    void Frames(const std::string& script) {
        PlayFrames(*Pge(), script, [this](const std::string& w) {
            const bool button = w == "press" || w == "release";
            if (button)
                pointer_.Button(SDL_BUTTON_LEFT, w == "press");
            else if (w == "on" || w == "off")
                pointer_.Move(w == "on" ? 202 : 600, w == "on" ? 152 : 500);
            return button || w == "on" || w == "off";
        });
    }

    WindowPointer pointer_;
};

TEST_F(ScriptedGameScreenGameTest, TheArchivedScreenHearsTheGameAndEndsItself) {
    StartScriptLog();
    RunLua(R"(
        scr = CreateScriptedScreen('Data/Scripts/Screens/Lamp.lua', 'LampScreen')
        GM:SetCurrentScreen(scr)
    )");
    ASSERT_FALSE(IsNilGlobal("scr"));
    auto* screen = luabind::object_cast<PelorinEngine::CEntity*>(Global("scr"));
    const std::weak_ptr<void> life = screen->GetLifeToken();
    Frames("off | on | press | release | off");
    EXPECT_EQ(TakeScriptLog(), "focus, enter lamp, down lamp, up lamp, leave lamp");

    RunLua("closeOnUp = true scr = nil");
    Frames("on press | release");
    EXPECT_EQ(TakeScriptLog(), "enter lamp, down lamp, up lamp");
    // The fade-out of a second in eight steps of game time, then the deletion.
    for (int i = 0; i < 8; ++i)
        app->GetEntityManager()->Update(0.125f);
    EXPECT_FALSE(life.expired());
    app->GetEntityManager()->Update(0.125f);
    EXPECT_TRUE(life.expired());
    // The faded-out screen hides its lamp in the same update: the pointer has left it.
    EXPECT_EQ(TakeScriptLog(), "leave lamp, before destroy");
    EXPECT_EQ(Log().find("Lua error"), std::string::npos) << Log();
}

} // namespace
