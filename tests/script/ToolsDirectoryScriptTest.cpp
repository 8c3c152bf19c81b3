// "ParseToolsDirectory" from a script: the list class, its entries, and its bounds.
#include "script/ScriptTestSupport.h"

#include <filesystem>
#include <string>

using namespace scripttest;

namespace {

class ToolsDirectoryScriptTest : public ScriptTest {};

TEST_F(ToolsDirectoryScriptTest, ScriptsListTheToolsOfAFolder) {
    testsupport::TempDir dir;
    const std::string folder = (dir.Path() / "Tools").string();
    std::filesystem::create_directories(folder);
    for (const char* name : {"AxeInvIcon.png", "AxeWndIcon.png", "RopeWndIcon.png", "Notes.txt"})
        testsupport::WriteFile(std::filesystem::path(folder) / name, "x");
    // The path reaches the script as a global, so it needs no quoting or escaping inside the Lua
    // text.
    PelorinEngine::SetScriptGlobal("FOLDER", luabind::object(L, folder));
    // AxeInvIcon and AxeWndIcon merge into entry 0. RopeWndIcon alone gives entry 1 with an empty
    // toolInvPath, and Notes.txt matches neither suffix, hence a size of 2.
    Scripts().DoString(R"(
        local tools = ParseToolsDirectory(FOLDER)
        local axe, rope = tools:get(0), tools:get(1)
        summary = tools:size() .. ' ' .. axe.toolName .. ' ' .. rope.toolName .. ' ' ..
            tostring(axe.toolInvPath ~= '') .. ' ' .. tostring(rope.toolInvPath == '') .. ' ' ..
            tostring(rope.toolWindowPath ~= '')
        -- The same folder again, other suffixes: the list of the first call.
        again = ParseToolsDirectory(FOLDER, 'Nope', 'Never'):size()
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(luabind::object_cast<std::string>(Global("summary")), "2 Axe Rope true true true");
    EXPECT_EQ(luabind::object_cast<int>(Global("again")), 2);

    // With two tools, index 2 is one past the end and -1 lies below the start; a nil folder and a
    // write to an entry's field must fail as well.
    for (const char* bad : {"local _ = ParseToolsDirectory(FOLDER):get(2)", "local _ = ParseToolsDirectory(FOLDER):get(-1)",
                            "local _ = ParseToolsDirectory(nil)", "ParseToolsDirectory(FOLDER):get(0).toolName = 'x'"}) {
        SCOPED_TRACE(bad);
        // Errors pile up in the log over the loop, so each snippet is measured against the count
        // just before it and must add exactly one.
        const size_t before = Errors().size();
        Scripts().DoString(bad);
        EXPECT_EQ(Errors().size(), before + 1);
    }
}

} // namespace
