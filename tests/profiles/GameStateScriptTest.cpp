// "CGameState" and "CGameStateRecord" from a script: both forms of every member, nil for
// what is missing, the default tag's name, and lists a script keeps.
#include "profiles/CGameState.h"
#include "script/ScriptTestSupport.h"
#include "support/Files.h"

#include <string>

using namespace scripttest;
using PelorinEngine::CGameState;

namespace {

// Each test gets a new temp folder and sees two paths in it as script globals. Tests save only to
// PATH. Nothing writes OTHER, so a state built on it starts empty and a load of it fails.
class GameStateScriptTest : public ScriptTest {
protected:
    // The base set-up comes first, because the two globals are made in the Lua state L that the
    // script fixture works with.
    void SetUp() override {
        ScriptTest::SetUp();
        PelorinEngine::SetScriptGlobal("PATH", luabind::object(L, files_ / "state.xml"));
        PelorinEngine::SetScriptGlobal("OTHER", luabind::object(L, files_ / "other.xml"));
    }

    // The cast fails when the global is not a string, so the tests assert on Errors() first. A
    // broken script then shows its own message instead of a failed cast.
    std::string Text(const char* name) const { return luabind::object_cast<std::string>(Global(name)); }

    testsupport::TempDir files_;
};

// The "Data" element of a state loaded from the file.
std::string DataInFile(const std::string& path) {
    // The constructor does the loading. WriteData appends "Data" as the last child, which is why
    // back() finds it.
    CGameState state(path);
    PelorinEngine::XMLElement root("Root");
    state.WriteData(root);
    return root.children.back()->GetString("");
}

// Every call is made once without a tag and once with 'T' on the same keys, so a tag that got lost
// or mixed up would show in the other list. For 'one' the order is 1, 2 (T), 3, 4 (T), which has
// to end as 3 and 4. For 'r' each side removes a different value, leaving b without a tag and a
// under T.
TEST_F(GameStateScriptTest, EveryMemberWorksWithAndWithoutATag) {
    Scripts().DoString(R"(
        local s = CGameState(PATH)
        s:AddState('k', 'v')
        s:AddState('k', 'w', 'T')
        s:AddState('gone', 'x')
        s:AddState('gone', 'x', 'T')
        s:SetState('one', '1')
        s:SetState('one', '2', 'T')
        s:SetState('one', '3')
        s:SetState('one', '4', 'T')
        s:AddState('r', 'a'); s:AddState('r', 'b'); s:RemoveStateValue('r', 'a')
        s:AddState('r', 'a', 'T'); s:AddState('r', 'b', 'T'); s:RemoveStateValue('r', 'b', 'T')
        s:RemoveState('gone')
        s:RemoveState('gone', 'T')
        s:AddState('c', 'x', 'Cleared')
        s:Clear('Cleared')
        local results = {
            tostring(s:HasState('k')), tostring(s:HasState('gone')),
            tostring(s:HasState('k', 'T')), tostring(s:HasState('gone', 'T')),
            tostring(s:HasState('c', 'Cleared')),
            s:GetState('k'):Get(0), s:GetState('k', 'T'):Get(0),
            tostring(s:GetState('nope') == nil), tostring(s:GetState('k', 'Nope') == nil),
            tostring(s:GetPath() == PATH),
        }
        summary = table.concat(results, ' ')
        saved = s:Save(PATH)
    )");
    // The message is evaluated only when the assertion fails, so Errors()[0] is not read from an
    // empty list.
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    // The words follow the order of the results table: five HasState answers, the two values of
    // 'k', two nil checks and the path. table.concat takes only strings and numbers, hence the
    // tostring around each boolean.
    EXPECT_EQ(Text("summary"), "true false true false false v w true true true");
    EXPECT_TRUE(luabind::object_cast<bool>(Global("saved")));
    // The emptied tag is written, though a load does not bring it back.
    EXPECT_NE(testsupport::ReadFile(files_ / "state.xml").find("<GameStates Key=\"Cleared\"/>"), std::string::npos);
    // Read back from disk, so this also shows that the tagged and untagged lists were saved apart.
    // "Cleared" is absent because a group without values loads as nothing.
    EXPECT_EQ(DataInFile(files_ / "state.xml"),
              "<Data>\n"
              "    <GameStates Key=\"Main\">\n"
              "        <GameState Key=\"k\" Value=\"v\"/>\n"
              "        <GameState Key=\"one\" Value=\"3\"/>\n"
              "        <GameState Key=\"r\" Value=\"b\"/>\n"
              "    </GameStates>\n"
              "    <GameStates Key=\"T\">\n"
              "        <GameState Key=\"k\" Value=\"w\"/>\n"
              "        <GameState Key=\"one\" Value=\"4\"/>\n"
              "        <GameState Key=\"r\" Value=\"a\"/>\n"
              "    </GameStates>\n"
              "</Data>");
}

// The file is saved before either Clear, so it still holds both lists when PATH is loaded at the
// end. Clear('T') may touch only T: afterTag is false when T's key is gone and the untagged one is
// still there. The failed load of OTHER then leaves the emptied state empty.
TEST_F(GameStateScriptTest, ClearWithoutATagAndLoadAnswerAsInCode) {
    Scripts().DoString(R"(
        local s = CGameState(PATH)
        s:AddState('k', 'v')
        s:AddState('k', 'v', 'T')
        s:Save(PATH)
        s:Clear('T')
        local afterTag = s:HasState('k', 'T') or not s:HasState('k')
        s:Clear()
        local afterAll = s:HasState('k')
        local missing = s:Load(OTHER)
        local stillEmpty = s:HasState('k')
        local loaded = s:Load(PATH)
        summary = table.concat({tostring(afterTag), tostring(afterAll), tostring(missing),
                                tostring(stillEmpty), tostring(loaded), tostring(s:HasState('k')),
                                tostring(s:HasState('k', 'T')), tostring(s:GetPath() == PATH)}, ' ')
        fresh = CGameState(PATH):GetState('k', 'T'):Get(0)
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(Text("summary"), "false false false false true true true true");
    // A new state on PATH loads by itself in its constructor, with no call to Load.
    EXPECT_EQ(Text("fresh"), "v");
}

// Script numbers are doubles: 2^32 + 1 would wrap to index 1 on its way to an int. Any whole
// number outside the list reads "", and a number that is no whole one is a script error.
TEST_F(GameStateScriptTest, GetReadsOnlyTheWholeIndexItIsGiven) {
    // The record is a global so that the later chunks in the loop below can reach it. Its two
    // values make wrapping visible: 2^32 cut down to an int would be 0 and read [a], while 2^32 +
    // 1 and -2^32 + 1 would both be 1 and read [b]. Only the first index, a plain 1, may give [b].
    Scripts().DoString(R"(
        r = CGameStateRecord()
        r:AddValue('a'); r:AddValue('b')
        local got = {}
        for _, index in ipairs({1, 2^32, 2^32 + 1, -2^32 + 1, 2^40, 2^63, -2^70, 1/0, -1/0}) do
            table.insert(got, '[' .. r:Get(index) .. ']')
        end
        summary = table.concat(got, ' ')
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(Text("summary"), "[b] [] [] [] [] [] [] [] []");
    // The 0/0 row leaves out the word "index" because the sign printed for NaN differs between
    // platforms. "nan is not" matches both "nan" and "-nan".
    const struct {
        const char* index;
        const char* error;
    } fractions[] = {{"0.5", "index 0.5 is not"}, {"1.5", "index 1.5 is not"}, {"-0.5", "index -0.5 is not"},
                     {"0/0", "nan is not"}};
    for (const auto& f : fractions) {
        SCOPED_TRACE(f.index);
        // Errors pile up over the loop, so each round counts from where it began.
        const std::size_t before = Errors().size();
        Scripts().DoString(std::string("fraction = r:Get(") + f.index + ")");
        ASSERT_EQ(Errors().size(), before + 1);
        EXPECT_TRUE(Contains(Errors().back(), std::string(f.error) + " a whole number")) << Errors().back();
        // The error is raised before the assignment takes place, so the global stays nil in every
        // round.
        EXPECT_TRUE(IsNil("fraction"));
    }
}

// Duplicates count towards the size, so three adds give 3. Index 2 is the last valid one; 3 and -1
// lie just outside and read as empty text, shown by the brackets. A value added under
// DEFAULT_TAG_NAME has to be found by HasState without a tag.
TEST_F(GameStateScriptTest, RecordClassAndTheDefaultTagName) {
    Scripts().DoString(R"(
        local r = CGameStateRecord()
        local empty = r:GetSize()
        r:AddValue('a'); r:AddValue('a'); r:AddValue('b')
        local s = CGameState(OTHER)
        s:AddState('d', '1', CGameState.DEFAULT_TAG_NAME)
        summary = table.concat({empty, r:GetSize(), tostring(r:HasValue('a')), tostring(r:HasValue('c')),
                                r:Get(2), '[' .. r:Get(3) .. ']', '[' .. r:Get(-1) .. ']',
                                CGameState.DEFAULT_TAG_NAME, tostring(s:HasState('d'))}, ' ')
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(Text("summary"), "0 3 true false b [] [] Main true");
}

// The script keeps only the list. Its key is removed, then the state is dropped and collected, and
// the list must still take and return values. That works only if the script shares ownership of
// the record instead of pointing into the state.
TEST_F(GameStateScriptTest, RecordHeldByAScriptOutlivesItsKeyAndItsState) {
    Scripts().DoString(R"(
        local s = CGameState(OTHER)
        s:AddState('k', 'v')
        held = s:GetState('k')
        s:RemoveState('k')
        s = nil
        collectgarbage()
        collectgarbage()
        held:AddValue('w')
        summary = held:GetSize() .. ' ' .. held:Get(0) .. ' ' .. held:Get(1)
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(Text("summary"), "2 v w");
    // Lets go of the last script reference and collects at once, so the record is released while
    // the test is still running.
    Scripts().DoString("held = nil collectgarbage()");
}

// The value is added to the list that GetState returned, not through AddState. It reaches the file
// only if the script was given the state's own list and not a copy.
TEST_F(GameStateScriptTest, ListFromGetStateChangesTheState) {
    Scripts().DoString(R"(
        local s = CGameState(PATH)
        s:AddState('k', 'v', 'T')
        s:GetState('k', 'T'):AddValue('added')
        s:Save(PATH)
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    CGameState loaded(files_ / "state.xml");
    // GetState answers null for a missing key, so this has to stop the test before the two lines
    // that dereference it.
    ASSERT_TRUE(loaded.HasState("k", "T"));
    EXPECT_EQ(loaded.GetState("k", "T")->GetSize(), 2);
    EXPECT_EQ(loaded.GetState("k", "T")->Get(1), "added");
}

} // namespace
