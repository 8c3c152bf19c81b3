// The ini services of the platform: defaults without a file, C-library conversions, "%f"
// floats.
#include "PgeTestSupport.h"

#include <set>
#include <string>

namespace {

using pgetest::ReadFile;
using pgetest::TempDir;
using pgetest::WriteFile;
namespace fs = std::filesystem;

// Wrapping the text and the line in newlines matches whole lines only, the first and last
// included: "Windowed=-42" is not found inside "Windowed=-421".
bool HasLine(const std::string& text, const std::string& line) {
    return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

// Gives names only, in a set, so two listings compare equal whatever order the directory is read
// in.
std::set<std::string> Listing(const fs::path& folder) {
    std::set<std::string> names;
    // Shot files come and go with the snapshot suite running beside this one.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("shot", 0) != 0)
            names.insert(entry.path().filename().string());
    return names;
}

class PgeIni : public pgetest::PgeFixture {
protected:
    void UseIni(const std::string& content) {
        WriteFile(path_, content);
        pge_->System_SetStateString(PGE_INIFILE, path_.c_str());
    }
    TempDir dir_;
    // Must stay below dir_: members are initialised in order of declaration, and this path is
    // built from the folder.
    std::string path_ = dir_ / "game.ini";
};

TEST_F(PgeIni, WithoutPathDefaultsAndNoFileIsWritten) {
    const fs::path appFolder = pge_->Resource_MakePath(nullptr);
    const auto before = Listing(appFolder);
    // Each value written differs from the default asked for below, so a value that had been kept
    // would show.
    pge_->Ini_SetInt("SYSTEM", "Windowed", 1);
    pge_->Ini_SetFloat("SYSTEM", "SoundVolume", 0.5f);
    pge_->Ini_SetString("SYSTEM", "Name", "x");
    EXPECT_EQ(pge_->Ini_GetInt("SYSTEM", "Windowed", 5), 5);
    EXPECT_EQ(pge_->Ini_GetFloat("SYSTEM", "SoundVolume", 0.25f), 0.25f);
    EXPECT_EQ(pge_->Ini_GetString("SYSTEM", "Name", "dflt"), "dflt");
    EXPECT_EQ(Listing(appFolder), before);
    // Longer defaults are cut to the 255-character buffer.
    EXPECT_EQ(pge_->Ini_GetString("SYSTEM", "Name", std::string(300, 'd').c_str()), std::string(255, 'd'));
}

TEST_F(PgeIni, ValuesConvertLikeTheCLibrary) {
    UseIni("[SYSTEM]\nWindowed=abc\nSoundVolume=\nLead=12abc\nNeg=-3\nHalf=2.5x\n");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
    };
    // The loop passes 5 and 1.0f as defaults, so a row with those numbers means the default was
    // taken. "2.5x" reads as 2 for an integer, where parsing stops at the dot, and as 2.5 for a
    // float.
    const Case cases[] = {
        {"Windowed", 0, 0.0f},     // text without a number: 0, not the default
        {"SoundVolume", 5, 1.0f},  // empty: the default
        {"Missing", 5, 1.0f},
        {"Lead", 12, 12.0f},
        {"Neg", -3, -3.0f},
        {"Half", 2, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(pge_->Ini_GetInt("SYSTEM", c.key, 5), c.asInt);
        EXPECT_EQ(pge_->Ini_GetFloat("SYSTEM", c.key, 1.0f), c.asFloat);
    }
    EXPECT_EQ(pge_->Ini_GetString("SYSTEM", "Missing", "dflt"), "dflt");
    EXPECT_EQ(pge_->Ini_GetString("OTHER", "Windowed", "dflt"), "dflt");
    // The number getters treat this same empty value as absent and answer the default.
    EXPECT_EQ(pge_->Ini_GetString("SYSTEM", "SoundVolume", "dflt"), "");  // present, though empty
    EXPECT_EQ(pge_->Ini_GetString("SYSTEM", "Windowed", "dflt"), "abc");
}

TEST_F(PgeIni, WritesIntegersAndSixDecimalFloats) {
    // The key starts with a text value, so the integer written below has to replace the line; the
    // search for "abc" proves that no old copy stays.
    UseIni("[SYSTEM]\nWindowed=abc\n");
    pge_->Ini_SetFloat("SYSTEM", "SoundVolume", 0.8f);
    pge_->Ini_SetInt("SYSTEM", "Windowed", -42);
    pge_->Ini_SetString("OPTIONS", "Name", "Ann");
    const std::string text = ReadFile(path_);
    EXPECT_TRUE(HasLine(text, "SoundVolume=0.800000")) << text;
    EXPECT_TRUE(HasLine(text, "Windowed=-42")) << text;
    EXPECT_EQ(text.find("abc"), std::string::npos) << text;
    // Six decimals are enough here: "0.800000" parses back to the very float 0.8f, so an exact
    // comparison holds.
    EXPECT_EQ(pge_->Ini_GetFloat("SYSTEM", "SoundVolume", 0.0f), 0.8f);
    EXPECT_EQ(pge_->Ini_GetInt("SYSTEM", "Windowed", 0), -42);
    EXPECT_EQ(pge_->Ini_GetString("OPTIONS", "Name", ""), "Ann");
}

TEST_F(PgeIni, WritingCreatesTheFile) {
    pge_->System_SetStateString(PGE_INIFILE, path_.c_str());
    // Setting the path alone creates nothing; the first write does.
    ASSERT_FALSE(fs::exists(path_));
    pge_->Ini_SetFloat("SYSTEM", "Gamma", 1.5f);
    EXPECT_TRUE(HasLine(ReadFile(path_), "Gamma=1.500000")) << ReadFile(path_);
}

} // namespace
