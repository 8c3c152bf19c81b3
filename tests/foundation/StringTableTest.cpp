// The process string table: built-in texts, the map before a file is loaded, and handing
// every lookup to the loaded table afterwards.
#include "foundation/StringTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CStringTable;
using PelorinEngine::ILoadedStringTable;

namespace {

// A loaded file: a few texts, and a record of what was added.
class FakeTable final : public ILoadedStringTable {
public:
    explicit FakeTable(std::map<std::string, std::string> texts) : texts_(std::move(texts)) {}
    // A null result tells the string table that the name is missing; an empty text would count as
    // found.
    const char* GetString(const char* name) const override {
        const auto it = texts_.find(name);
        return it != texts_.end() ? it->second.c_str() : nullptr;
    }
    // Records the name before storing the text, so a test can see both what was handed over and in
    // which order.
    void AddString(const char* name, const char* text) override {
        added.push_back(name);
        texts_[name] = text;
    }
    std::vector<std::string> added;

private:
    std::map<std::string, std::string> texts_;
};

// A missing name gives a visible placeholder, "# NO STR #" followed by the name, and not an empty
// text. Defaults do not overwrite a text that was set earlier, and names are case-sensitive:
// "WARNING" is present while "Warning" is not.
TEST(StringTable, MapModeBeforeLoad) {
    CStringTable strings;
    EXPECT_FALSE(strings.HasString("WARNING"));
    EXPECT_EQ(strings.GetString("WARNING"), "# NO STR #WARNING");
    EXPECT_EQ(strings.GetString(""), "# NO STR #");

    strings.SetString("WARNING", "Look out");
    strings.AddDefaults();
    EXPECT_EQ(strings.GetString("WARNING"), "Look out");
    EXPECT_EQ(strings.GetString("ERRORS"), "Error");
    EXPECT_EQ(strings.GetString("NO_SOUND_CARD"),
              "Sound card is not detected.\nThe game will continue without audio.");
    EXPECT_FALSE(strings.HasString("Warning"));
}

TEST(StringTable, LoadHandsEverythingToTheTable) {
    CStringTable strings;
    strings.SetString("EARLY", "map only");
    std::shared_ptr<FakeTable> table;
    std::string loadedPath;
    // Keeps a second reference to the table that the loader returns, so the test can look into the
    // very object that the string table now uses.
    strings.SetLoader([&](const std::string& path) {
        loadedPath = path;
        table = std::make_shared<FakeTable>(std::map<std::string, std::string>{{"WARNING", "Beware"}, {"K", "v"}});
        return table;
    });
    strings.Load("Data\\Strings.txt");
    ASSERT_TRUE(table);
    EXPECT_EQ(loadedPath, "Data\\Strings.txt");

    // Defaults fill only what the file left out, in their fixed order.
    EXPECT_EQ(table->added, (std::vector<std::string>{"NO_SOUND_CARD", "ERRORS", "RESOLUTION_NOT_SUPPORTED",
                                                       "FORCING_FULLSCREEN", "FORCING_WINDOW",
                                                       "CANNOT_SWITCH_WINDOWED", "FULLSCREEN_NOT_SUPPORTED"}));
    EXPECT_EQ(strings.GetString("WARNING"), "Beware");
    // A text set before loading is not carried over into the loaded table, so anything that must
    // last has to be set after Load.
    EXPECT_FALSE(strings.HasString("EARLY"));
    // After loading, new texts go into the table too, which the last recorded name confirms.
    strings.SetString("NEW", "n");
    EXPECT_EQ(table->added.back(), "NEW");
    EXPECT_EQ(strings.GetString("NEW"), "n");
    EXPECT_EQ(strings.GetString("MISSING"), "# NO STR #MISSING");
}

// Having no loader and having one that returns null must act alike: the earlier map entries are
// dropped, the defaults are filled in, and the table still takes new texts.
TEST(StringTable, LoadWithoutReaderKeepsOnlyDefaults) {
    for (const bool withLoader : {false, true}) {
        CStringTable strings;
        if (withLoader)
            strings.SetLoader([](const std::string&) { return nullptr; });
        strings.SetString("EARLY", "map only");
        strings.Load("Data\\Strings.txt");
        EXPECT_FALSE(strings.HasString("EARLY")) << withLoader;
        EXPECT_EQ(strings.GetString("ERRORS"), "Error") << withLoader;
        strings.SetString("K", "v");
        EXPECT_EQ(strings.GetString("K"), "v") << withLoader;
    }
}

} // namespace
