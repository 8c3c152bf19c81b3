// The desktop utilities: copies into the player's folders, the wallpaper in both forms and
// the screen saver start, all with a private home and a recording program starter, so the
// real desktop never changes.
#include "application/DesktopUtilities.h"
#include "host/desktop/ProgramStart.h"
#include "platform/BmpFile.h"
#include "platform/PgeTestSupport.h"
#include "platform/ResourceFiles.h"
#include "support/EnvironmentOverride.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using PelorinEngine::DesktopFolders;
using testsupport::ReadFile;
using testsupport::WriteFile;
using Argv = std::vector<std::string>;

// A home with its own user-dirs.dirs, the game's folder, a save folder and a working
// directory, all in one temporary folder; the starter only records.
class DesktopUtilitiesTest : public pgetest::PgeFixture {
protected:
    void SetUp() override {
        PgeFixture::SetUp();
        environment_.Set("HOME", home_);
        environment_.Unset("XDG_CONFIG_HOME");
        WriteFile(home_ + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        for (const char* folder : {"Docs", "Music", "Pictures"})
            fs::create_directories(home_ + "/" + folder);
        fs::create_directories(folders_.saveFolder);
        fs::create_directories(folders_.appFolder);
        oldCwd_ = fs::current_path();
        fs::current_path(folders_.appFolder);
        host::SetProgramStarter([this](const Argv& argv) {
            started_.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        host::SetProgramStarter(nullptr);
        fs::current_path(oldCwd_);
        PgeFixture::TearDown();
    }

    // The light and the dark style's picture.
    static std::vector<Argv> WallpaperSetter(const std::string& path) {
        return {{"gsettings", "set", "org.gnome.desktop.background", "picture-uri", "file://" + path},
                {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", "file://" + path}};
    }

    pgetest::TempDir dir_;
    pgetest::LogCapture log_{dir_};
    const std::string home_ = dir_.Path().string() + "/home";
    const DesktopFolders folders_{dir_.Path().string() + "/game/", dir_.Path().string() + "/save/"};
    std::vector<Argv> started_;
    fs::path oldCwd_;
    testsupport::EnvironmentOverride environment_;
};

TEST_F(DesktopUtilitiesTest, CopiesReplaceFilesInEachUserFolder) {
    const std::pair<host::UserFolder, const char*> cases[] = {
        {host::UserFolder::Documents, "Docs"},
        {host::UserFolder::Music, "Music"},
        {host::UserFolder::Pictures, "Pictures"},
    };
    WriteFile(folders_.appFolder + "Data/Extras/Theme.ogg", "new content");
    for (const auto& [folder, name] : cases) {
        const std::string target = home_ + "/" + name + "/Theme Song.ogg";
        WriteFile(target, "old");
        // Content names are found whatever their case or separators.
        EXPECT_TRUE(PelorinEngine::SaveResourceIntoUserFolder(folder, folders_.appFolder, "data\\extras\\THEME.ogg",
                                                               "Theme Song.ogg"))
            << name;
        EXPECT_EQ(ReadFile(target), "new content") << name;
    }
}

TEST_F(DesktopUtilitiesTest, FailedCopiesLeaveThingsAsTheyWere) {
    WriteFile(home_ + "/Music/Theme.ogg", "old");
    EXPECT_FALSE(PelorinEngine::SaveResourceIntoUserFolder(host::UserFolder::Music, folders_.appFolder, "Missing.ogg",
                                                           "Theme.ogg"));
    EXPECT_EQ(ReadFile(home_ + "/Music/Theme.ogg"), "old");

    // A missing user folder is not made.
    WriteFile(folders_.appFolder + "Theme.ogg", "new");
    fs::remove_all(home_ + "/Pictures");
    EXPECT_FALSE(PelorinEngine::SaveResourceIntoUserFolder(host::UserFolder::Pictures, folders_.appFolder, "Theme.ogg",
                                                           "Theme.ogg"));
    EXPECT_FALSE(fs::exists(home_ + "/Pictures"));
    EXPECT_TRUE(started_.empty());
}

// The copy lands in the folder itself, under a plain name, or nowhere.
TEST_F(DesktopUtilitiesTest, CopyTargetsStayInTheUserFolder) {
    WriteFile(folders_.appFolder + "Theme.ogg", "new");
    WriteFile(home_ + "/outside.ogg", "old");
    for (const char* target : {"../outside.ogg", "sub/x.ogg", "sub\\x.ogg", "/abs.ogg", "", ".", ".."}) {
        EXPECT_FALSE(PelorinEngine::SaveResourceIntoUserFolder(host::UserFolder::Music, folders_.appFolder, "Theme.ogg",
                                                               target))
            << target;
    }
    EXPECT_EQ(ReadFile(home_ + "/outside.ogg"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(home_ + "/Music"), fs::directory_iterator()), 0);
}

TEST_F(DesktopUtilitiesTest, WallpaperCopiesTheJpegIntoDocumentsUnderItsBareName) {
    WriteFile(folders_.appFolder + "Data/Wallpapers/w1.jpg", "jpeg bytes");
    WriteFile(home_ + "/Docs/w1.jpg", "older wallpaper");
    PelorinEngine::SetSystemWallpaper(folders_, "Data/Wallpapers/w1");
    EXPECT_EQ(ReadFile(home_ + "/Docs/w1.jpg"), "jpeg bytes");
    EXPECT_EQ(started_, WallpaperSetter(home_ + "/Docs/w1.jpg"));
}

TEST_F(DesktopUtilitiesTest, WallpaperPointsAtTheSaveFolderWhenDocumentsCannotBeWritten) {
    WriteFile(folders_.appFolder + "w2.jpg", "jpeg bytes");
    fs::remove_all(home_ + "/Docs");
    PelorinEngine::SetSystemWallpaper(folders_, "w2");
    EXPECT_FALSE(fs::exists(home_ + "/Docs"));
    EXPECT_FALSE(fs::exists(folders_.saveFolder + "w2.jpg"));
    EXPECT_EQ(started_, WallpaperSetter(folders_.saveFolder + "w2.jpg"));
}

TEST_F(DesktopUtilitiesTest, OnlyExeFilesAreStartedAsScreenSavers) {
    struct Case {
        const char* file;
        bool started;
    };
    const Case cases[] = {
        {"Saver.exe", true},           {"My Saver; rm x.exe", true}, {"Saver.scr", false},
        {"Saver.EXE", false},          {"Saverexe", false},          {"Saver.exe.txt", false},
        {"Saver.exe/Readme", false},
    };
    for (const Case& c : cases) {
        started_.clear();
        PelorinEngine::SetSystemScreenSaver(folders_, c.file);
        const std::vector<Argv> expected =
            c.started ? std::vector<Argv>{{folders_.appFolder + c.file}} : std::vector<Argv>{};
        EXPECT_EQ(started_, expected) << c.file;
    }
}

TEST_F(DesktopUtilitiesTest, ScreenSaverWithoutAFolderIsNeverLookedUpOnPath) {
    PelorinEngine::SetSystemScreenSaver({"", ""}, "saver.exe");
    EXPECT_EQ(started_, std::vector<Argv>{{"./saver.exe"}});
}

TEST(DesktopUtilities, FourByThreeScreens) {
    const struct {
        int width, height;
        bool fourByThree;
    } cases[] = {{1024, 768, true}, {1600, 1200, true}, {800, 600, true},  {1280, 1024, false},
                 {1920, 1080, false}, {768, 1024, false}, {0, 0, false},   {4, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(PelorinEngine::IsFourByThree(c.width, c.height), c.fourByThree) << c.width << "x" << c.height;
}

// A 3x2 picture whose pixels are all different: B,G,R bytes, rows top first.
const std::vector<uint8_t> kPicture = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};

TEST_F(DesktopUtilitiesTest, TwoPictureWallpaperChoosesByScreenShapeAndSavesABmp) {
    ResourceFiles::SetAppFolderForTests(folders_.appFolder);
    Initiate();
    ASSERT_TRUE(WriteBmp24(folders_.appFolder + "Wide.bmp", 3, 2, kPicture));
    ASSERT_TRUE(WriteBmp24(folders_.appFolder + "Square.bmp", 3, 2, kPicture));
    std::vector<uint8_t> expected;
    ASSERT_TRUE(EncodeBmp24(3, 2, kPicture, expected));

    const struct {
        int width, height;
        const char* chosen;
    } cases[] = {{1024, 768, "Square"}, {1600, 1200, "Square"}, {1280, 1024, "Wide"}, {1920, 1080, "Wide"}};
    for (const auto& c : cases) {
        display_.desktop = {c.width, c.height, host::PixelFormat::X8R8G8B8};
        started_.clear();
        const std::string target = home_ + "/Docs/" + c.chosen + ".bmp";
        WriteFile(target, "older wallpaper");
        EXPECT_TRUE(PelorinEngine::SetSystemWallpaper(*pge_, folders_, "Square.bmp", "Wide.bmp")) << c.width;
        const std::string written = ReadFile(target);
        EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), expected) << c.width;
        EXPECT_EQ(started_, WallpaperSetter(target)) << c.width;
        fs::remove(target);
    }
    ResourceFiles::SetAppFolderForTests("");
}

TEST_F(DesktopUtilitiesTest, TwoPictureWallpaperFailsWithoutAPicture) {
    ResourceFiles::SetAppFolderForTests(folders_.appFolder);
    Initiate();
    display_.desktop = {1920, 1080, host::PixelFormat::X8R8G8B8};
    // Neither exists.
    EXPECT_FALSE(PelorinEngine::SetSystemWallpaper(*pge_, folders_, "Square.bmp", "Wide.bmp"));
    // Only the one for the other shape exists: the chosen one cannot be loaded.
    ASSERT_TRUE(WriteBmp24(folders_.appFolder + "Square.bmp", 3, 2, kPicture));
    EXPECT_FALSE(PelorinEngine::SetSystemWallpaper(*pge_, folders_, "Square.bmp", "Wide.bmp"));
    // The chosen one is no picture.
    WriteFile(folders_.appFolder + "Wide.bmp", "not a picture");
    EXPECT_FALSE(PelorinEngine::SetSystemWallpaper(*pge_, folders_, "Square.bmp", "Wide.bmp"));
    EXPECT_FALSE(fs::exists(home_ + "/Docs/Wide.bmp"));
    EXPECT_TRUE(started_.empty());
    ResourceFiles::SetAppFolderForTests("");
}

} // namespace
