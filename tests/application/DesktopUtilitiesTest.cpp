// The desktop utilities: copies into the player's folders, the wallpaper in both forms and
// the screen saver start, all with a private home and a recording program starter, so the
// real desktop never changes.
#include "application/DesktopUtilities.h"
#include "host/desktop/ProgramStart.h"
#include "host/zip/ZipWriter.h"
#include "platform/BmpFile.h"
#include "platform/PgeTestSupport.h"
#include "platform/ResourceFiles.h"
#include "support/EnvironmentOverride.h"
#include "support/Text.h"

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

// A home with its own user-dirs.dirs, the game's folder (where resources are read from), a
// save folder and a working directory, all in one temporary folder; the starter only
// records.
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
        ResourceFiles::SetAppFolderForTests(folders_.appFolder);
        oldCwd_ = fs::current_path();
        fs::current_path(folders_.appFolder);
        host::SetProgramStarter([this](const Argv& argv) {
            started_.push_back(argv);
            return true;
        });
    }
    void TearDown() override {
        host::SetProgramStarter(nullptr);
        ResourceFiles::SetAppFolderForTests("");
        fs::current_path(oldCwd_);
        PgeFixture::TearDown();
    }

    // The light and the dark style's picture.
    static std::vector<Argv> WallpaperSetter(const std::string& path) {
        return {{"gsettings", "set", "org.gnome.desktop.background", "picture-uri", "file://" + path},
                {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", "file://" + path}};
    }

    // A pack without a password beside the game, attached; entries are (name, content).
    void AttachPack(const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string path = folders_.appFolder + "extras.pak";
        host::ZipWriter writer(path);
        for (const auto& [name, content] : entries)
            ASSERT_TRUE(writer.Add(name, content.data(), content.size(), "")) << writer.Error();
        ASSERT_TRUE(writer.Commit()) << writer.Error();
        ASSERT_TRUE(pge_->Resource_AttachPack(path.c_str()));
    }

    std::size_t Warnings() const { return testsupport::Count(log_.Text(), "Warning: "); }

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
        EXPECT_TRUE(PelorinEngine::SaveResourceIntoUserFolder(*pge_, folder, "data\\extras\\THEME.ogg",
                                                               "Theme Song.ogg"))
            << name;
        EXPECT_EQ(ReadFile(target), "new content") << name;
    }
}

TEST_F(DesktopUtilitiesTest, FailedCopiesLeaveThingsAsTheyWere) {
    WriteFile(home_ + "/Music/Theme.ogg", "old");
    EXPECT_FALSE(PelorinEngine::SaveResourceIntoUserFolder(*pge_, host::UserFolder::Music, "Missing.ogg",
                                                           "Theme.ogg"));
    EXPECT_EQ(ReadFile(home_ + "/Music/Theme.ogg"), "old");

    // A missing user folder is not made.
    WriteFile(folders_.appFolder + "Theme.ogg", "new");
    fs::remove_all(home_ + "/Pictures");
    EXPECT_FALSE(PelorinEngine::SaveResourceIntoUserFolder(*pge_, host::UserFolder::Pictures, "Theme.ogg",
                                                           "Theme.ogg"));
    EXPECT_FALSE(fs::exists(home_ + "/Pictures"));
    EXPECT_TRUE(started_.empty());
}

// The copy lands in the folder itself, under a plain name, or nowhere.
TEST_F(DesktopUtilitiesTest, CopyTargetsStayInTheUserFolder) {
    WriteFile(folders_.appFolder + "Theme.ogg", "new");
    WriteFile(home_ + "/outside.ogg", "old");
    for (const char* target : {"../outside.ogg", "sub/x.ogg", "sub\\x.ogg", "/abs.ogg", "", ".", ".."}) {
        EXPECT_FALSE(PelorinEngine::SaveResourceIntoUserFolder(*pge_, host::UserFolder::Music, "Theme.ogg",
                                                               target))
            << target;
    }
    EXPECT_EQ(ReadFile(home_ + "/outside.ogg"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(home_ + "/Music"), fs::directory_iterator()), 0);
}

// Resources are the game's own files, beside the executable or in its packs: a name that
// climbs out of the game's folder is refused with a warning, even where a file is there.
TEST_F(DesktopUtilitiesTest, CopiesTakeTheirResourceFromTheGameOnly) {
    const std::string outside = dir_.Path().string() + "/secret.txt";
    WriteFile(outside, "not the game's");
    WriteFile(folders_.appFolder + "Data/Theme.ogg", "the song");
    const std::string refused[] = {"../secret.txt", "..\\secret.txt", "Data/../../secret.txt",
                                   "Data\\..\\..\\secret.txt", outside, "../../../../../../../.." + outside};
    for (const std::string& resource : refused) {
        const std::size_t before = Warnings();
        EXPECT_FALSE(PelorinEngine::SaveResourceIntoUserFolder(*pge_, host::UserFolder::Music, resource, "copy.txt"))
            << resource;
        EXPECT_EQ(Warnings(), before + 1) << resource;
        EXPECT_NE(log_.Text().find("Warning: The resource " + resource + " lies outside the game's folder"),
                  std::string::npos)
            << log_.Text();
    }
    EXPECT_FALSE(fs::exists(home_ + "/Music/copy.txt"));

    // Climbing back in stays inside; a file that only a pack holds is copied from there.
    EXPECT_TRUE(PelorinEngine::SaveResourceIntoUserFolder(*pge_, host::UserFolder::Music, "Data/../Data/Theme.ogg",
                                                          "loose.ogg"));
    EXPECT_EQ(ReadFile(home_ + "/Music/loose.ogg"), "the song");
    AttachPack({{"Data/Extras/Packed.ogg", "the packed song"}});
    EXPECT_TRUE(PelorinEngine::SaveResourceIntoUserFolder(*pge_, host::UserFolder::Music, "data\\extras\\PACKED.ogg",
                                                          "packed.ogg"));
    EXPECT_EQ(ReadFile(home_ + "/Music/packed.ogg"), "the packed song");
}

TEST_F(DesktopUtilitiesTest, WallpaperCopiesTheJpegIntoDocumentsUnderItsBareName) {
    WriteFile(folders_.appFolder + "Data/Wallpapers/w1.jpg", "jpeg bytes");
    WriteFile(home_ + "/Docs/w1.jpg", "older wallpaper");
    PelorinEngine::SetSystemWallpaper(*pge_, "Data/Wallpapers/w1");
    EXPECT_EQ(ReadFile(home_ + "/Docs/w1.jpg"), "jpeg bytes");
    EXPECT_EQ(started_, WallpaperSetter(home_ + "/Docs/w1.jpg"));
}

// The wallpaper is only ever the copy just made; without one it stays as it was.
TEST_F(DesktopUtilitiesTest, WallpaperIsSetOnlyToTheCopyMade) {
    WriteFile(folders_.appFolder + "w2.jpg", "jpeg bytes");
    WriteFile(dir_.Path().string() + "/w3.jpg", "outside the game");
    PelorinEngine::SetSystemWallpaper(*pge_, "Missing");
    PelorinEngine::SetSystemWallpaper(*pge_, "../w3");
    EXPECT_FALSE(fs::exists(home_ + "/Docs/w3.jpg"));
    EXPECT_EQ(Warnings(), 1u) << log_.Text();

    // Documents cannot be written: no copy there, and none in the save folder either.
    fs::remove_all(home_ + "/Docs");
    PelorinEngine::SetSystemWallpaper(*pge_, "w2");
    EXPECT_FALSE(fs::exists(home_ + "/Docs"));
    EXPECT_FALSE(fs::exists(folders_.saveFolder + "w2.jpg"));
    EXPECT_TRUE(started_.empty());

    // A picture that only a pack holds is copied out of it and becomes the wallpaper.
    fs::create_directories(home_ + "/Docs");
    AttachPack({{"Data/Wallpapers/Packed.jpg", "packed jpeg"}});
    PelorinEngine::SetSystemWallpaper(*pge_, "Data\\Wallpapers\\Packed");
    EXPECT_EQ(ReadFile(home_ + "/Docs/Packed.jpg"), "packed jpeg");
    EXPECT_EQ(started_, WallpaperSetter(home_ + "/Docs/Packed.jpg"));
}

TEST_F(DesktopUtilitiesTest, OnlyExeFilesAreStartedAsScreenSavers) {
    struct Case {
        const char* file;
        bool started;
    };
    const Case cases[] = {
        {"Saver.exe", true},           {"My Saver; rm x.exe", true}, {"Saver.scr", false},
        {"Saver.EXE", false},          {"Saverexe", false},          {"Saver.exe.txt", false},
        {"Saver.exe/Readme", false},   {"Extras/../Saver.exe", true},
    };
    for (const Case& c : cases) {
        started_.clear();
        PelorinEngine::SetSystemScreenSaver(folders_, c.file);
        const std::vector<Argv> expected =
            c.started ? std::vector<Argv>{{folders_.appFolder + c.file}} : std::vector<Argv>{};
        EXPECT_EQ(started_, expected) << c.file;
    }
    EXPECT_EQ(Warnings(), 0u) << log_.Text();
}

// A program the game starts is one of its own files.
TEST_F(DesktopUtilitiesTest, ScreenSaversOutsideTheGameFolderAreRefused) {
    const std::string outside = dir_.Path().string() + "/Saver.exe";
    WriteFile(outside, "a program");
    for (const std::string file : {"../Saver.exe", "..\\Saver.exe", "Extras/../../Saver.exe", "/usr/bin/Saver.exe",
                                   "\\Saver.exe", "C:\\Saver.exe", "Extras\\..\\..\\Saver.exe"}) {
        const std::size_t before = Warnings();
        PelorinEngine::SetSystemScreenSaver(folders_, file);
        EXPECT_EQ(Warnings(), before + 1) << file;
    }
    EXPECT_NE(log_.Text().find("Warning: The screen saver ../Saver.exe lies outside the game's folder"),
              std::string::npos)
        << log_.Text();
    EXPECT_TRUE(started_.empty());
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
}

// The pictures are looked for where they are loaded from: beside the executable, then in
// the packs; never outside the game's folder.
TEST_F(DesktopUtilitiesTest, TwoPictureWallpaperFindsPackedPicturesButNoneOutside) {
    Initiate();
    display_.desktop = {1920, 1080, host::PixelFormat::X8R8G8B8};
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(EncodeBmp24(3, 2, kPicture, encoded));
    const std::string picture(encoded.begin(), encoded.end());
    AttachPack({{"Data/Wallpapers/Square.bmp", picture}, {"Data/Wallpapers/Wide.bmp", picture}});
    EXPECT_TRUE(PelorinEngine::SetSystemWallpaper(*pge_, folders_, "Data\\Wallpapers\\Square.bmp",
                                                  "Data\\Wallpapers\\Wide.bmp"));
    EXPECT_EQ(ReadFile(home_ + "/Docs/Wide.bmp"), picture);
    EXPECT_EQ(started_, WallpaperSetter(home_ + "/Docs/Wide.bmp"));

    // Either picture above the game's folder refuses the call, though both would load.
    started_.clear();
    fs::remove(home_ + "/Docs/Wide.bmp");
    ASSERT_TRUE(WriteBmp24(dir_.Path().string() + "/Outside.bmp", 3, 2, kPicture));
    const std::pair<std::string, std::string> refused[] = {
        {"../Outside.bmp", "Data/Wallpapers/Wide.bmp"},
        {"Data/Wallpapers/Square.bmp", "Data/../../Outside.bmp"},
        {"Data/Wallpapers/Square.bmp", dir_.Path().string() + "/Outside.bmp"},
    };
    for (const auto& [for43, forOthers] : refused) {
        const std::size_t before = Warnings();
        EXPECT_FALSE(PelorinEngine::SetSystemWallpaper(*pge_, folders_, for43, forOthers)) << forOthers;
        EXPECT_EQ(Warnings(), before + 1) << forOthers;
    }
    EXPECT_FALSE(fs::exists(home_ + "/Docs/Wide.bmp"));
    EXPECT_FALSE(fs::exists(home_ + "/Docs/Outside.bmp"));
    EXPECT_TRUE(started_.empty());
}

TEST_F(DesktopUtilitiesTest, TwoPictureWallpaperFailsWithoutAPicture) {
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
}

} // namespace
