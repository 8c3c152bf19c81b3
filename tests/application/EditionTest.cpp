// The game's constant COLLECTORS_EDITION chooses the player's folder and the window title.

#include "RunningGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

using namespace apptest;

namespace {

const char kStandardTitle[] = "Wyldmere: Grimhallow";
const char kCollectorsTitle[] = "Wyldmere: Grimhallow Collector's Edition";

struct EditionCase {
    const char* name;
    const char* constants;  // Const.lua
    bool collectors;
};

void PrintTo(const EditionCase& c, std::ostream* os) { *os << c.name; }

// The collector's edition keeps its players beside the standard edition's.
std::string CollectorsFolder(const AppSandbox& sandbox) {
    std::string folder = sandbox.UserData();
    folder.pop_back();
    return folder + "_CE/";
}

class EditionTest : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override {
        sandbox.display.SetModes({{1024, 768}});
        sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\n");
        auto scripts = RecordingScripts(GetParam().constants);
        sandbox.WriteScripts(scripts);
        // The Lua state outlives applications: no earlier edition may answer for this one.
        RunLua("COLLECTORS_EDITION = nil");
    }

    AppSandbox sandbox;
};

TEST_P(EditionTest, EditionChoosesFolderAndTitle) {
    const EditionCase& c = GetParam();
    auto app = std::make_unique<GameApplication>();
    const std::string folder = c.collectors ? CollectorsFolder(sandbox) : sandbox.UserData();
    const std::string title = c.collectors ? kCollectorsTitle : kStandardTitle;
    EXPECT_EQ(app->GetUserDataFolder(), folder);

    ASSERT_TRUE(app->Init());
    EXPECT_EQ(std::string(app->GetPge()->System_GetStateString(PGE_TITLE)), title);
    const std::string log = ReadFile(folder + "Log.txt");
    EXPECT_NE(log.find("\tInfo: Application name: " + title + " ( version: "), std::string::npos) << log;
    EXPECT_EQ(Count(log, "Error: "), 0u) << log;
    // Nothing of this run lands in the other edition's folder.
    const std::string other = c.collectors ? sandbox.UserData() : CollectorsFolder(sandbox);
    EXPECT_FALSE(std::filesystem::exists(other)) << other;
    app.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Constants, EditionTest,
    ::testing::Values(EditionCase{"False", "COLLECTORS_EDITION = false\n", false},
                      EditionCase{"Unset", "-- no edition given\n", false},
                      EditionCase{"Nil", "COLLECTORS_EDITION = nil\n", false},
                      EditionCase{"True", "COLLECTORS_EDITION = true\n", true},
                      EditionCase{"One", "COLLECTORS_EDITION = 1\n", true},
                      // Lua counts 0 and any text as true.
                      EditionCase{"Zero", "COLLECTORS_EDITION = 0\n", true},
                      EditionCase{"Text", "COLLECTORS_EDITION = 'no'\n", true},
                      EditionCase{"Local", "local COLLECTORS_EDITION = true\n", false}),
    [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.name); });

// Games often guard their globals with a metatable that fails on unknown names; the edition
// check must neither trip it nor take its answer.
TEST(EditionGuardedGlobalsTest, GlobalsMetatableHasNoSay) {
    const struct {
        const char* name;
        const char* constants;
    } cases[] = {
        {"Strict", "setmetatable(_G, {__index = function(_, name) error('undefined global ' .. name) end})\n"},
        {"Answering", "setmetatable(_G, {__index = function(_, name) return true end})\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppSandbox sandbox;
        sandbox.display.SetModes({{1024, 768}});
        sandbox.WriteScripts(RecordingScripts(c.constants));
        RunLua("COLLECTORS_EDITION = nil");
        auto app = std::make_unique<GameApplication>();
        EXPECT_EQ(app->GetUserDataFolder(), sandbox.UserData());
        RunLua("setmetatable(_G, nil)");
        app.reset();
    }
}

} // namespace
