// The global script functions for logging, running code, the build's kind and the engine object.

#include "RunningGame.h"

#include "platform/ResourceFiles.h"
#include "platform/pgeParticleSystem.h"
#include "script/ScriptManager.h"
#include "resources/ResourceManager.h"
#include "script/ScriptErrorRepeats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

using namespace apptest;

namespace {

using ScriptFunctionsTest = RunningGame;

// The float rows pin nine significant digits of a single-precision value: 0.1 comes out as
// 0.100000001 and 1/3 as 0.333333343, while 2 has no decimal point and 1e10 takes the exponent
// form 1e+10.
TEST_F(ScriptFunctionsTest, LogFunctionsWriteInfoEntries) {
    const struct {
        const char* call;
        const char* entry;
    } cases[] = {
        {"Log('hello there')", "Lua: hello there"},
        {"Log('')", "Lua: "},
        {"Log('a|b c')", "Lua: a|b c"},
        {"LogInt(42)", "Lua: 42"},
        {"LogInt(-7)", "Lua: -7"},
        {"LogInt(0)", "Lua: 0"},
        {"LogInt(2147483647)", "Lua: 2147483647"},
        {"LogFloat(0.1)", "Lua: 0.100000001"},
        {"LogFloat(2)", "Lua: 2"},
        {"LogFloat(-1.5)", "Lua: -1.5"},
        {"LogFloat(1/3)", "Lua: 0.333333343"},
        {"LogFloat(1e10)", "Lua: 1e+10"},
        {"LogFloat(0)", "Lua: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string entry = std::string("Info: ") + c.entry;
        // The log keeps growing over the rows, so the count is taken just before the call and
        // compared with one more afterwards. A fixed count of 1 would fail: LogInt(0) and
        // LogFloat(0) both expect the entry "Lua: 0".
        const std::size_t before = CountEntries(Log(), entry);
        RunLua(c.call);
        EXPECT_EQ(CountEntries(Log(), entry), before + 1) << Log();
    }
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

TEST_F(ScriptFunctionsTest, DoStringRunsCodeAndSurvivesItsErrors) {
    // Both globals are cleared first, so a value found later was set by this chunk. AFTER is
    // assigned behind the two failing calls and stays nil if either error escapes DoString and
    // ends the outer chunk.
    RunLua("DS, AFTER = nil, nil\n"
           "DoString('DS = 6 * 7')\n"
           "DoString('this is not lua')\n"
           "DoString(\"error('inner failure')\")\n"
           "AFTER = true");
    EXPECT_EQ(GlobalAs<int>("DS"), std::optional<int>(42));
    EXPECT_EQ(GlobalAs<bool>("AFTER"), std::optional<bool>(true));
    const std::string log = Log();
    // One entry is for the text that does not compile and one for the error raised while running;
    // both kinds of failure must reach the log under the same prefix.
    EXPECT_EQ(Count(log, "\tError: Lua error: "), 2u) << log;
    EXPECT_NE(log.find("inner failure"), std::string::npos) << log;
}

TEST_F(ScriptFunctionsTest, BuildKindIsACustomerBuild) {
    // Lua cannot concatenate booleans, hence tostring around each answer; joining them lets one
    // comparison cover all four.
    RunLua("KIND = tostring(IsDebugMode()) .. ' ' .. tostring(IsSurveyBuild()) .. ' ' .. "
           "tostring(IsBuildForCustomerMode()) .. ' ' .. tostring(IsMacOSX())");
    EXPECT_EQ(GlobalAs<std::string>("KIND"), std::optional<std::string>("false false true false")) << Log();
    // The customer build keeps its players in the plain game folder.
    EXPECT_EQ(app->GetUserDataFolder(), sandbox.UserData());
}

TEST_F(ScriptFunctionsTest, EngineCursorNameIsStoredForScripts) {
    RunLua("CURSOR = GetEngine():GetCursor()");
    EXPECT_EQ(GlobalAs<std::string>("CURSOR"), std::optional<std::string>("Cursor")) << Log();

    RunLua("GetEngine():SetCursor('HandCursor')\nCURSOR = GetEngine():GetCursor()");
    EXPECT_EQ(GlobalAs<std::string>("CURSOR"), std::optional<std::string>("HandCursor"));
    // The name was set through GetEngine(), yet the application returns it here and APP returns it
    // below, so all three must work on the same stored name.
    EXPECT_EQ(app->GetCursorSpriteName(), "HandCursor");
    // The game application is an engine to scripts as well.
    RunLua("CURSOR = APP:GetCursor()");
    EXPECT_EQ(GlobalAs<std::string>("CURSOR"), std::optional<std::string>("HandCursor"));
}

} // namespace

namespace {

// The engine queries, the angle helper and the text and file functions, each answer as a
// text, and the calls whose arguments are out of range, each a script error.
TEST_F(ScriptFunctionsTest, QueriesAndHelpersAnswerAndRefuseWhatIsOutOfRange) {
    WriteFile(sandbox.WorkDir() / "present.txt", "x");
    // The angles are brought into the range from 0 up to a full turn: -0.5 gains 2 pi and 7 loses
    // it, with the last digits showing float rounding. For 1e9 only the range is checked. A NaN
    // differs from itself, so the 0/0 row is true when NaN comes back. ExplodeString splits at
    // either ',' or ';' and drops the empty piece: 'a,b;;c' gives a, b, c, and the size 3 with
    // entries 0 and 2 reads "3ac".
    const struct {
        const char* expression;
        const char* answer;
    } cases[] = {
        {"GetDeviceWidth() .. 'x' .. GetDeviceHeight()", "1024x768"},
        {"type(GetMousePos().x) .. ' ' .. type(GetMousePos().y)", "number number"},
        {"tostring(Input_GetKeyState(65))", "false"},
        {"GetRandomFloat(2, 2)", "2"},
        {"string.format('%.7f', fix_angle(-0.5))", "5.7831855"},
        {"string.format('%.7f', fix_angle(7))", "0.7168145"},
        {"fix_angle(0)", "0"},
        {"tostring(fix_angle(1e9) >= 0 and fix_angle(1e9) < 6.2831855)", "true"},
        {"tostring(fix_angle(-1e9) >= 0 and fix_angle(-1e9) < 6.2831855)", "true"},
        {"tostring(fix_angle(0/0) ~= fix_angle(0/0))", "true"},
        {"(function() local l = ExplodeString(',;', 'a,b;;c') return l:size() .. l:get(0) .. l:get(2) end)()", "3ac"},
        {"(function() local l = vector_string() l:push_back('only') l:erase(0) return l:size() end)()", "0"},
        {"(function() local l = vector_string() l:push_back('a') l:push_back('b') l:clear() return l:size() end)()",
         "0"},
        {"ExtractFilePath('Data\\\\Tools\\\\Axe.png') .. '|' .. ExtractFileName('Data/Axe.png') .. '|' .. "
         "ExtractFileExtention('Axe.tar.png')",
         "Data\\Tools|Axe|png"},
        {"tostring(IsFileExists('present.txt')) .. ' ' .. tostring(IsFileExists('absent.txt'))", "true false"},
        {"tostring(HasString('ERRORS')) .. ' ' .. tostring(HasString('NO_SUCH_KEY')) .. ' ' .. GetString('ERRORS')",
         "true false Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // The outer tostring turns numeric answers into text too, so every row can be read back as
        // a string.
        RunLua(std::string("ANSWER = tostring(") + c.expression + ")");
        EXPECT_EQ(GlobalAs<std::string>("ANSWER"), std::optional<std::string>(c.answer)) << Log();
    }
    // This has to come before the next loop, which puts errors into the same log on purpose.
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();

    // Huge numbers would wrap around to a valid index if they were converted first.
    for (const char* bad : {"Input_GetKeyState(256)", "Input_GetKeyState(-1)", "Input_GetKeyState('a')",
                            "Input_GetKeyState(2^32 + 65)", "Input_GetKeyState(65.5)",
                            "vector_string():get(0)", "vector_string():erase(0)",
                            "(function() local l = vector_string() l:push_back('a') return l:get(-1) end)()",
                            "(function() local l = vector_string() l:push_back('a') return l:get(2^40) end)()",
                            "(function() local l = vector_string() l:push_back('a') l:erase(2^64) end)()",
                            "ExplodeString(nil, 'a')", "GetRandomFloat()", "fix_angle('x')", "SetFocusTo(42)"}) {
        // Cut to 32 bits, 2^32 + 65 would become key 65 and 2^40 would become index 0, both
        // acceptable values; 65.5 would lose its fraction and also become 65. The range and the
        // whole number must therefore be checked on the Lua number itself.
        SCOPED_TRACE(bad);
        // Each refusal whole, although some fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        // Counted after the flush, so that nothing the flush may write is put down to this call.
        const size_t before = Count(Log(), "Error: ");
        RunLua(std::string("local _ = ") + bad);
        EXPECT_EQ(Count(Log(), "Error: "), before + 1) << Log();
    }
    // Nil is accepted by both focus functions although 42 was refused above; AFTER_NIL is reached
    // only if neither call raises an error.
    RunLua("SetFocusTo(nil) ReleaseFocus(nil) AFTER_NIL = true");
    EXPECT_EQ(GlobalAs<bool>("AFTER_NIL"), std::optional<bool>(true));
}

} // namespace

namespace {

TEST_F(ScriptFunctionsTest, TexturesAndFontsArePrecachedByName) {
    std::filesystem::create_directories(sandbox.WorkDir() / "Pics" / "Sub");
    // One sample picture serves for all three files, since only their names and folders matter to
    // this test.
    const std::filesystem::path picture = std::filesystem::path(PELORIN_SAMPLE_DIR) / "Data/Textures/General/particles.png";
    std::filesystem::copy_file(picture, sandbox.WorkDir() / "Pics" / "a.png");
    std::filesystem::copy_file(picture, sandbox.WorkDir() / "Pics" / "B.PNG");
    std::filesystem::copy_file(picture, sandbox.WorkDir() / "Pics" / "Sub" / "c.png");
    ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
    // The missing texture answers false, and the missing folder and font must neither stop the
    // chunk nor log an error. DONE is set last to show that every call returned, including both
    // forms of SetFontSettings.
    RunLua("ONE = tostring(PreCacheTexture('Pics/a.png')) .. ' ' .. tostring(PreCacheTexture('Pics/none.png'))\n"
           "PreCacheDirectory('Pics')\n"
           "PreCacheDirectory('NoSuchFolder')\n"
           "PreCacheFont('NoSuchFont.fnt')\n"
           "SetFontSettings('NoSuchFont.fnt', 1, 2)\n"
           "SetFontSettings('NoSuchFont.fnt', 1, 2, '0xFF00FF00')\n"
           "DONE = true");
    auto& cache = PelorinEngine::CResourceManager::GetInstance();
    // The cache is asked while the test folder is still set, and the answers are kept for the
    // checks below. B.PNG was cached from 'Pics' but is looked up with a backslash, so both
    // separators must lead to the same entry.
    const bool a = cache.IsTextureCached("Pics/a.png"), b = cache.IsTextureCached("Pics\\B.PNG"),
               c = cache.IsTextureCached("Pics/Sub/c.png");
    ResourceFiles::SetAppFolderForTests("");
    EXPECT_EQ(GlobalAs<std::string>("ONE"), std::optional<std::string>("true false"));
    EXPECT_EQ(GlobalAs<bool>("DONE"), std::optional<bool>(true));
    EXPECT_TRUE(a);
    // No PreCacheTexture call names this file, so the folder pass must have found it, which also
    // shows that an extension in capitals is accepted.
    EXPECT_TRUE(b);
    EXPECT_FALSE(c) << "sub-folders are not entered";
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

} // namespace

namespace {

TEST_F(ScriptFunctionsTest, AParticleSystemFiresStopsAndTakesADirection) {
    pgeParticleSystem system("NoSuchFile.psi", nullptr);
    // Lua receives a pointer to a local object and does not own it. The chunk below therefore ends
    // with ps = nil, so no later script can reach the object once this test has returned.
    PelorinEngine::SetScriptGlobal("ps", luabind::object(PelorinEngine::GetScriptManager().GetState(), &system));
    RunLua("ps.info.fDirection = 1.5\n"
           "DIRECTION = ps.info.fDirection\n"
           "ps:Fire()\n"
           "ps:Stop(true)\n"
           "ps = nil");
    // 1.5 has an exact binary form, so plain equality holds both in the object and after the trip
    // through a Lua number.
    EXPECT_EQ(system.info.fDirection, 1.5f);
    EXPECT_EQ(GlobalAs<float>("DIRECTION"), std::optional<float>(1.5f));
    EXPECT_EQ(system.GetAge(), -2.0f) << "stopped";
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
}

} // namespace
