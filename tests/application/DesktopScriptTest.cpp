// The desktop utilities as the game's scripts call them, with a recording program starter.

#include "RunningGame.h"

#include "host/desktop/Process.h"
#include "host/desktop/ProgramStart.h"
#include "host/zip/ZipWriter.h"
#include "platform/BmpFile.h"

#include "support/EnvironmentOverride.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

using namespace apptest;

namespace {

// The sandbox's home gets its own user folders, named apart so a swapped folder shows.
class DesktopScriptTest : public RunningGame {
protected:
    // Redirects everything the scripts could touch before they run: program starts go into the
    // started list and the user folders come from a user-dirs.dirs written under Home().
    void Prepare() override {
        // The lambda answers true, so the calling code sees a successful start although no process
        // runs. It captures this, which is why TearDown has to take it out again.
        host::SetProgramStarter([this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return true;
        });
        // With XDG_CONFIG_HOME set, user-dirs.dirs would be looked up there and not in
        // Home()/.config, and the file written next would go unread.
        environment_.Unset("XDG_CONFIG_HOME");
        testsupport::WriteFile(Home() / ".config" / "user-dirs.dirs",
                               "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_MUSIC_DIR=\"$HOME/Tunes\"\n"
                               "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");
        // The folders must exist beforehand, because a copy into a missing user folder fails
        // instead of creating it.
        for (const char* folder : {"Docs", "Tunes", "Photos"})
            std::filesystem::create_directories(Home() / folder);
    }
    // The game is shut down first, while the recorder is still installed, so that a start during
    // shutdown would still only be recorded. Clearing the starter afterwards keeps it from calling
    // into a destroyed fixture.
    void TearDown() override {
        RunningGame::TearDown();
        host::SetProgramStarter(nullptr);
    }

    std::filesystem::path Home() const { return sandbox.WorkDir().parent_path(); }

    // Names of the files in the three user folders.
    std::vector<std::string> UserFiles() const {
        // A directory_iterator on a missing folder throws, so this must not be called once a test
        // has removed one of the three. The order within a folder is unspecified; comparing with
        // an empty list does not depend on it.
        std::vector<std::string> names;
        for (const char* folder : {"Docs", "Tunes", "Photos"})
            for (const auto& entry : std::filesystem::directory_iterator(Home() / folder))
                names.push_back(entry.path().string());
        return names;
    }

    // One entry per start, each the full argument list with the program first.
    std::vector<std::vector<std::string>> started;
    testsupport::EnvironmentOverride environment_;
};

TEST_F(DesktopScriptTest, FunctionsAreThereUnderTheirScriptNames) {
    // Scripts look these up as globals by exact spelling, SaveResourceIntoMyDocumetsFolder
    // included; a name that is not registered gives nil here, not a function.
    for (const char* name : {"SetSystemWallpaper", "SetSystemScreenSaver", "SaveResourceIntoMyDocumetsFolder",
                             "SaveResourceIntoMyMusicFolder", "SaveResourceIntoMyPicturesFolder"})
        EXPECT_EQ(luabind::type(Global(name)), LUA_TFUNCTION) << name;
}

TEST_F(DesktopScriptTest, ScreenSaverStartsAnExeFromTheExecutablesFolder) {
    // The .scr call comes first and must leave no trace: the list expected below holds a single
    // start, the .exe one.
    RunLua("SetSystemScreenSaver('Extras/Saver.scr')\nSetSystemScreenSaver('Extras/Saver.exe')");
    // The script's relative path is appended to the folder as it stands, so ExecutableFolder has
    // to end with a separator. The program is the only argument.
    const std::vector<std::vector<std::string>> expected = {{host::ExecutableFolder("") + "Extras/Saver.exe"}};
    EXPECT_EQ(started, expected);
}

TEST_F(DesktopScriptTest, TwoPictureWallpaperAnswersFalseWithoutPictures) {
    RunLua("wallpaperSet = SetSystemWallpaper('Missing43.png', 'MissingWide.png')");
    // Checked before the value is read: if the script had failed before the assignment, the global
    // would be nil and not a boolean.
    ASSERT_EQ(luabind::type(Global("wallpaperSet")), LUA_TBOOLEAN) << Log();
    EXPECT_EQ(GlobalAs<bool>("wallpaperSet"), false) << Log();
    EXPECT_TRUE(started.empty());
    // Missing pictures are an ordinary false answer to the script, not an error in the log.
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// Each copy function puts the game's file into its own user folder under the name given;
// the one-picture wallpaper copies the picture into Documents and points the desktop at it.
TEST_F(DesktopScriptTest, CopiesLandInTheirOwnFolders) {
    const std::filesystem::path exeFolder = host::ExecutableFolder("");
    // The files go into the test program's real folder, which other test processes may share, so
    // the process id keeps their names apart.
    const std::string resource = "desktop-script-" + std::to_string(getpid());
    testsupport::WriteFile(exeFolder / (resource + ".ogg"), "the song");
    testsupport::WriteFile(exeFolder / (resource + ".jpg"), "the picture");
    // The copy functions take a full file name, while the one-picture wallpaper takes a name
    // without extension and adds .jpg itself.
    RunLua("SaveResourceIntoMyDocumetsFolder('" + resource + ".ogg', 'doc.ogg')\n"
           "SaveResourceIntoMyMusicFolder('" + resource + ".ogg', 'song.ogg')\n"
           "SaveResourceIntoMyPicturesFolder('" + resource + ".ogg', 'pic.ogg')\n"
           "SetSystemWallpaper('" + resource + "')");
    // Removed before the first check, so that a failing assertion cannot leave them in the
    // executable's folder.
    std::filesystem::remove(exeFolder / (resource + ".ogg"));
    std::filesystem::remove(exeFolder / (resource + ".jpg"));
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
    EXPECT_EQ(testsupport::ReadFile(Home() / "Docs" / "doc.ogg"), "the song");
    EXPECT_EQ(testsupport::ReadFile(Home() / "Tunes" / "song.ogg"), "the song");
    EXPECT_EQ(testsupport::ReadFile(Home() / "Photos" / "pic.ogg"), "the song");
    EXPECT_EQ(testsupport::ReadFile(Home() / "Docs" / (resource + ".jpg")), "the picture");
    // Fatal on a wrong count, because started[0] is read next.
    ASSERT_EQ(started.size(), 2u) << "the light and the dark style's picture";
    EXPECT_EQ(started[0].back(), "file://" + (Home() / "Docs" / (resource + ".jpg")).string());
}

// Scripts name the game's own files; whatever climbs out of the game's folder is refused
// with a warning and nothing is copied, started or set.
TEST_F(DesktopScriptTest, PathsOutOfTheGameFolderAreRefused) {
    // In this raw string Lua itself turns each double backslash into one, so the second call
    // passes single backslashes. Extras/../../Saver.exe goes one level down and two up, ending
    // just above the game's folder.
    RunLua(R"(
SaveResourceIntoMyMusicFolder('../../../../../../../etc/hostname', 'hostname')
SaveResourceIntoMyDocumetsFolder('..\\..\\..\\..\\..\\..\\..\\etc\\hostname', 'hostname')
SaveResourceIntoMyPicturesFolder('/etc/hostname', 'hostname')
SetSystemWallpaper('Data/../../../../../../../../etc/hostname')
SetSystemScreenSaver('../../../../../../../usr/bin/true.exe')
SetSystemScreenSaver('Extras/../../Saver.exe')
wallpaperSet = SetSystemWallpaper('../../../../../../../etc/hostname', 'Wide.png')
)");
    // Seven calls, one warning each, whichever function refuses.
    EXPECT_EQ(Count(Log(), " lies outside the game's folder; "), 7u) << Log();
    // The last script line names the same path, yet the full sentence is expected once: only the
    // copy function words its warning this way.
    EXPECT_EQ(Count(Log(), "Warning: The resource ../../../../../../../etc/hostname lies outside the game's folder; "
                           "it is not copied"),
              1u)
        << Log();
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
    EXPECT_EQ(GlobalAs<bool>("wallpaperSet"), false) << Log();
    EXPECT_EQ(UserFiles(), std::vector<std::string>{});
    EXPECT_TRUE(started.empty());
}

// The wallpaper is the picture just copied into Documents, or stays as it was.
TEST_F(DesktopScriptTest, WallpaperIsNotSetWithoutItsCopy) {
    const std::filesystem::path exeFolder = host::ExecutableFolder("");
    const std::string resource = "desktop-script-" + std::to_string(getpid());
    testsupport::WriteFile(exeFolder / (resource + ".jpg"), "the picture");
    // First half: Documents is there but the picture is not. The second half below turns this
    // round, with the picture in place and Documents gone.
    RunLua("SetSystemWallpaper('" + resource + "-missing')");
    std::filesystem::remove_all(Home() / "Docs");
    RunLua("SetSystemWallpaper('" + resource + "')");
    std::filesystem::remove(exeFolder / (resource + ".jpg"));
    EXPECT_FALSE(std::filesystem::exists(Home() / "Docs"));
    // The save folder does not stand in for a missing Documents folder.
    EXPECT_FALSE(std::filesystem::exists(sandbox.UserData() + resource + ".jpg"));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

// Pictures are found where they load from, a pack included.
TEST_F(DesktopScriptTest, TwoPictureWallpaperFindsPicturesThatOnlyAPackHolds) {
    // Two by two pixels at three bytes each, hence twelve values.
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(EncodeBmp24(2, 2, pixels, encoded));
    const std::string picture(encoded.begin(), encoded.end());
    const std::string pack = (sandbox.WorkDir() / "walls.pak").string();
    host::ZipWriter writer(pack);
    for (const char* name : {"Wallpapers/Square.bmp", "Wallpapers/Wide.bmp"})
        ASSERT_TRUE(writer.Add(name, picture.data(), picture.size(), "")) << writer.Error();
    // The pack has to be committed before it is attached below.
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    ASSERT_TRUE(Pge()->Resource_AttachPack(pack.c_str()));

    // The script uses backslashes while the pack's entries have forward slashes, so the lookup
    // must treat both alike.
    RunLua(R"(wallpaperSet = SetSystemWallpaper('Wallpapers\\Square.bmp', 'Wallpapers\\Wide.bmp'))");
    // Detached before the checks, so that a fatal one cannot skip it.
    Pge()->Resource_RemovePack(pack.c_str());
    EXPECT_EQ(GlobalAs<bool>("wallpaperSet"), true) << Log();
    // Square.bmp is the first argument, the picture for four by three screens, so the sandbox's
    // desktop counts as that shape here.
    EXPECT_EQ(testsupport::ReadFile(Home() / "Docs" / "Square.bmp"), picture);
    ASSERT_EQ(started.size(), 2u) << "the light and the dark style's picture";
    EXPECT_EQ(started[0].back(), "file://" + (Home() / "Docs" / "Square.bmp").string());
}

} // namespace
