// The desktop utilities as the game's scripts call them, with a recording program starter.

#include "RunningGame.h"

#include "host/desktop/Process.h"
#include "host/desktop/ProgramStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace apptest;

namespace {

class DesktopScriptTest : public RunningGame {
protected:
    void Prepare() override {
        host::SetProgramStarter([this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        RunningGame::TearDown();
        host::SetProgramStarter(nullptr);
    }

    std::vector<std::vector<std::string>> started;
};

TEST_F(DesktopScriptTest, FunctionsAreThereUnderTheirScriptNames) {
    for (const char* name : {"SetSystemWallpaper", "SetSystemScreenSaver", "SaveResourceIntoMyDocumetsFolder",
                             "SaveResourceIntoMyMusicFolder", "SaveResourceIntoMyPicturesFolder"})
        EXPECT_EQ(luabind::type(Global(name)), LUA_TFUNCTION) << name;
}

TEST_F(DesktopScriptTest, ScreenSaverStartsAnExeFromTheExecutablesFolder) {
    RunLua("SetSystemScreenSaver('Extras/Saver.scr')\nSetSystemScreenSaver('Extras/Saver.exe')");
    const std::vector<std::vector<std::string>> expected = {{host::ExecutableFolder("") + "Extras/Saver.exe"}};
    EXPECT_EQ(started, expected);
}

TEST_F(DesktopScriptTest, TwoPictureWallpaperAnswersFalseWithoutPictures) {
    RunLua("wallpaperSet = SetSystemWallpaper('Missing43.png', 'MissingWide.png')");
    EXPECT_EQ(GlobalAs<bool>("wallpaperSet"), false) << Log();
    EXPECT_TRUE(started.empty());
}

} // namespace
