// The game state: its lists under keys and tags, their order and escaping on disk, loading
// what other writers left, and lists that outlive their place in the state.
#include "profiles/CGameState.h"

#include "foundation/XMLDocument.h"
#include "profiles/ProfileChecksum.h"
#include "script/ScriptTestSupport.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

using namespace PelorinEngine;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Neither copying nor assigning a state may compile. A change that makes the class copyable stops
// this file from building, before any test runs.
static_assert(!std::is_copy_constructible_v<CGameState> && !std::is_copy_assignable_v<CGameState>);

// The "Data" element as the state writes it, in its in-memory text form.
std::string DataText(const CGameState& state) {
    // The root is only a holder for the call. WriteData appends to it, so the element wanted is
    // the last child. The text form has LF line ends and four spaces per level, unlike the CR LF
    // of a saved file.
    XMLElement root("Root");
    state.WriteData(root);
    return root.children.back()->GetString("");
}

// Expects text with bare LF: "a\nb" becomes "a\r\nb", but text that already has CR LF would get a
// second CR.
std::string Crlf(const std::string& text) {
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Each test has its own folder. PathOf only builds a path and makes no file. The name "none.xml"
// is never written by these tests, so a state constructed on it starts empty, and it serves to
// show that Load and Save leave GetPath alone.
class GameStateTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return dir_ / name; }

    // Saves to a fresh file and answers its bytes.
    std::string SavedBytes(const CGameState& state) {
        // The counter gives saved1.xml, saved2.xml and so on, so a second call in one test cannot
        // read the bytes of the first.
        const std::string path = PathOf("saved" + std::to_string(++saves_) + ".xml");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns a string.
        EXPECT_TRUE(state.Save(path));
        return ReadFile(path);
    }

    testsupport::TempDir dir_;
    int saves_ = 0;
};

// The record is a list and not a set: four adds with "b" twice give size 4, and the empty string
// counts as a value like the others.
TEST(GameStateRecordTest, KeepsValuesInOrderWithDuplicates) {
    CGameStateRecord record;
    EXPECT_EQ(record.GetSize(), 0);
    for (const char* value : {"b", "a", "b", ""})
        record.AddValue(value);
    EXPECT_EQ(record.GetSize(), 4);
    EXPECT_EQ(record.Get(0), "b");
    EXPECT_EQ(record.Get(1), "a");
    EXPECT_EQ(record.Get(2), "b");
    EXPECT_TRUE(record.HasValue(""));
    EXPECT_TRUE(record.HasValue("a"));
    EXPECT_FALSE(record.HasValue("A"));  // exact match only
    EXPECT_FALSE(record.HasValue("a "));

    // One call takes out both copies of "b", so the size goes from 4 to 2. The rest moves up in
    // its old order, which puts "a" at index 0.
    record.RemoveValue("b");
    EXPECT_EQ(record.GetSize(), 2);
    EXPECT_EQ(record.Get(0), "a");
    EXPECT_FALSE(record.HasValue("b"));
}

// Get has no way to report a bad index, so the caller sees the same empty text as for a stored
// empty value. Callers that must tell them apart have to look at GetSize.
TEST(GameStateRecordTest, IndexOutsideTheListGivesEmptyText) {
    CGameStateRecord record;
    EXPECT_EQ(record.Get(0), "");
    record.AddValue("x");
    record.AddValue("y");
    // With two values, 2 is the first index past the end and -1 the last before the start. The int
    // limits catch arithmetic on the index that would overflow.
    for (const int index : {-1, 2, 3, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(record.Get(index), "");
    }
    EXPECT_EQ(record.Get(1), "y");
}

// A missing file is no error for the constructor. The path is kept even though nothing was loaded
// from it, and asking for a key adds nothing.
TEST_F(GameStateTest, NewStateOfAMissingFileIsEmptyAndKeepsItsPath) {
    const std::string path = PathOf("none.xml");
    CGameState state(path);
    EXPECT_EQ(state.GetPath(), path);
    EXPECT_EQ(DataText(state), "<Data/>");
    EXPECT_FALSE(state.HasState("k"));
}

// Tags and keys are sorted by byte, so upper case comes before lower case: b, a, A go in and A, a,
// b come out. Values are not sorted but stay as added, so key "A" keeps v, 2, 1.
TEST_F(GameStateTest, TagsKeysAndValuesAreWrittenInByteOrderAndListOrder) {
    CGameState state(PathOf("none.xml"));
    // Puts one key "x" under each tag with the tag's own name as value, so a group written under
    // the wrong tag would show.
    for (const char* tag : {"b", "a", "A"})
        state.AddState("x", tag, tag);
    for (const char* key : {"b", "a", "A"})
        state.AddState(key, "v", "a");
    state.AddState("A", "2", "a");
    state.AddState("A", "1", "a");

    const std::string data =
        "<Data>\n"
        "    <GameStates Key=\"A\">\n"
        "        <GameState Key=\"x\" Value=\"A\"/>\n"
        "    </GameStates>\n"
        "    <GameStates Key=\"a\">\n"
        "        <GameState Key=\"A\" Value=\"v\"/>\n"
        "        <GameState Key=\"A\" Value=\"2\"/>\n"
        "        <GameState Key=\"A\" Value=\"1\"/>\n"
        "        <GameState Key=\"a\" Value=\"v\"/>\n"
        "        <GameState Key=\"b\" Value=\"v\"/>\n"
        "        <GameState Key=\"x\" Value=\"a\"/>\n"
        "    </GameStates>\n"
        "    <GameStates Key=\"b\">\n"
        "        <GameState Key=\"x\" Value=\"b\"/>\n"
        "    </GameStates>\n"
        "</Data>";
    EXPECT_EQ(DataText(state), data);

    // On disk: the same element one level down, lines ending in CR LF.
    std::string indented = "    ";
    // Every LF is followed by four more spaces, because in the file "Data" sits one level below
    // the root. The first line gets its four from the initial value.
    for (const char c : data)
        indented += c == '\n' ? std::string("\n    ") : std::string(1, c);
    const std::string bytes = SavedBytes(state);
    // rfind with position 0 matches only at the very start, so this is a prefix test. It stops at
    // the opening CRC tag and leaves the checksum to the tests further down.
    EXPECT_EQ(bytes.rfind("<PlayerProfile>\r\n" + Crlf(indented) + "\r\n    <CRC>", 0), 0u) << bytes;
}

// WriteData must not replace or reorder what the root already holds. The helper DataText, which
// takes the last child, depends on this too.
TEST_F(GameStateTest, WriteDataAppendsDataAsTheLastChild) {
    CGameState state(PathOf("none.xml"));
    // Clearing a tag that does not exist makes it, which gives the smallest "Data" that still has
    // a group.
    state.Clear("Empty");
    XMLElement root("Root");
    root.AddChild(std::make_shared<XMLElement>("Before"));
    state.WriteData(root);
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0]->name, "Before");
    EXPECT_EQ(root.children[1]->GetString(""), "<Data>\n    <GameStates Key=\"Empty\"/>\n</Data>");
}

// The same key under two tags names two separate lists. Adding under one must not be visible
// through the other.
TEST_F(GameStateTest, AddStateAppendsToTheKeysList) {
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "one");
    state.AddState("k", "two");
    state.AddState("k", "other", "T");

    const auto main = state.GetState("k");
    ASSERT_TRUE(main);
    EXPECT_EQ(main->GetSize(), 2);
    EXPECT_EQ(main->Get(0), "one");
    EXPECT_EQ(main->Get(1), "two");
    EXPECT_TRUE(main->HasValue("two"));
    EXPECT_FALSE(main->HasValue("other"));
    // Compares pointers: leaving out the tag and naming the default one must lead to the very same
    // list, not to two equal ones.
    EXPECT_EQ(state.GetState("k", CGameState::kDefaultTag), main);

    const auto tagged = state.GetState("k", "T");
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->GetSize(), 1);
    EXPECT_TRUE(state.HasState("k", "T"));
    // Tags and keys match by exact case, so "t" does not find "T" and "K" does not find "k".
    EXPECT_FALSE(state.HasState("k", "t"));
    EXPECT_FALSE(state.HasState("K"));
}

// A lookup that used an inserting map access would leave an empty group or list behind. The final
// text would then show a "Main" or "Nope" group beside T.
TEST_F(GameStateTest, GetStateOfAMissingKeyOrTagCreatesNothing) {
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "v", "T");
    EXPECT_EQ(state.GetState("k"), nullptr);        // tag Main missing
    EXPECT_EQ(state.GetState("other", "T"), nullptr);  // key missing
    EXPECT_FALSE(state.HasState("k", "Nope"));
    EXPECT_EQ(DataText(state),
              "<Data>\n    <GameStates Key=\"T\">\n        <GameState Key=\"k\" Value=\"v\"/>\n    </GameStates>\n</Data>");
}

// The list x, y, x loses both copies of x in one call and keeps y. Removing that last value
// removes the key as well, so HasState does not report a key with no values. The same value under
// another key is left alone.
TEST_F(GameStateTest, RemoveStateValueRemovesEveryCopyAndThenTheKey) {
    CGameState state(PathOf("none.xml"));
    for (const char* value : {"x", "y", "x"})
        state.AddState("k", value);
    state.AddState("keep", "x");

    state.RemoveStateValue("k", "x");
    ASSERT_TRUE(state.HasState("k"));
    EXPECT_EQ(state.GetState("k")->GetSize(), 1);
    EXPECT_EQ(state.GetState("k")->Get(0), "y");
    EXPECT_TRUE(state.HasState("keep"));

    state.RemoveStateValue("k", "y");
    EXPECT_FALSE(state.HasState("k"));
    state.RemoveStateValue("keep", "x");
    // The tag outlives its last key.
    EXPECT_EQ(DataText(state), "<Data>\n    <GameStates Key=\"Main\"/>\n</Data>");
}

// The whole text is compared, so a tag or key created by the call would show, even an empty one.
// RemoveState differs here: it does make a missing tag.
TEST_F(GameStateTest, RemoveStateValueOfSomethingMissingChangesNothing) {
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "v");
    const std::string before = DataText(state);
    state.RemoveStateValue("k", "w");             // value missing
    state.RemoveStateValue("other", "v");         // key missing
    state.RemoveStateValue("k", "v", "NoSuchTag");  // tag missing: not made
    EXPECT_EQ(DataText(state), before);
}

// The second call names a tag that does not exist. Nothing can be removed, yet the tag is there
// afterwards as an empty group, and it is written on save.
TEST_F(GameStateTest, RemoveStateRemovesTheKeyAndMakesAMissingTag) {
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "v");
    state.AddState("keep", "v");
    state.RemoveState("k");
    state.RemoveState("k", "T");
    EXPECT_FALSE(state.HasState("k"));
    EXPECT_EQ(DataText(state),
              "<Data>\n"
              "    <GameStates Key=\"Main\">\n"
              "        <GameState Key=\"keep\" Value=\"v\"/>\n"
              "    </GameStates>\n"
              "    <GameStates Key=\"T\"/>\n"
              "</Data>");
}

// SetState logs through the process log: the script fixture captures it.
class GameStateLogTest : public scripttest::ScriptTest {
protected:
    testsupport::TempDir files_;
};

// SetState leaves exactly one value whatever it finds, and the log entry does not stop the work.
// The entry depends on the length of an existing list: two values log, one value does not, and a
// missing key is created silently. The last case holds the new value twice, to show that the
// length counts and not the value.
TEST_F(GameStateLogTest, SetStateLeavesOneValueAndLogsWhenThereWasNotExactlyOne) {
    const struct {
        const char* name;
        std::vector<std::string> before;  // the key is missing when empty
        bool logged;
    } cases[] = {
        {"missing key", {}, false},
        {"one value", {"old"}, false},
        {"two values", {"old", "older"}, true},
        {"same value twice", {"new", "new"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGameState state(files_ / "none.xml");
        for (const std::string& value : c.before)
            state.AddState("k", value, "T");
        // Taken before the change and null in the "missing key" case, since GetState does not
        // create a list.
        const auto held = state.GetState("k", "T");
        // The captured log goes on growing over the cases, so only the difference counts.
        const std::size_t errorsBefore = Errors().size();

        state.SetState("k", "new", "T");

        const auto record = state.GetState("k", "T");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->GetSize(), 1);
        EXPECT_EQ(record->Get(0), "new");
        if (held) {
            EXPECT_EQ(held, record);  // the list changes in place, so a holder sees the new value
        }
        const std::vector<std::string> errors = Errors();
        if (c.logged) {
            ASSERT_EQ(errors.size(), errorsBefore + 1);
            // The text contains the asserted expression itself, so rewording the condition in
            // SetState changes this message.
            EXPECT_EQ(errors.back(), "Error: Assertion failed: (rec.GetSize() == 1)");
        } else {
            EXPECT_EQ(errors.size(), errorsBefore);
        }
        EXPECT_FALSE(state.HasState("k"));  // nothing leaks into the default tag
    }
}

// Clear with a tag touches only that tag: "Main" is emptied, "T" is made, "Other" keeps its value.
// Both empty groups are still written to the file, as one self-closing element each.
TEST_F(GameStateTest, ClearEmptiesOrMakesOneTagOrRemovesEveryTag) {
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "v");
    state.AddState("k", "v", "Other");
    state.Clear("Main");
    state.Clear("T");
    EXPECT_FALSE(state.HasState("k"));
    EXPECT_TRUE(state.HasState("k", "Other"));
    const std::string bytes = SavedBytes(state);
    EXPECT_NE(bytes.find("\r\n        <GameStates Key=\"Main\"/>\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\r\n        <GameStates Key=\"T\"/>\r\n"), std::string::npos) << bytes;

    // A group without values loads as nothing: the emptied tags are gone after a load.
    const std::string path = PathOf("cleared.xml");
    ASSERT_TRUE(state.Save(path));
    // Saving and loading is therefore not an exact round trip for a state with empty tags.
    CGameState loaded(path);
    EXPECT_EQ(DataText(loaded),
              "<Data>\n"
              "    <GameStates Key=\"Other\">\n"
              "        <GameState Key=\"k\" Value=\"v\"/>\n"
              "    </GameStates>\n"
              "</Data>");

    // This call removes the groups themselves instead of emptying them, so the text has no group
    // left, not even "Main".
    state.Clear("");
    EXPECT_FALSE(state.HasState("k", "Other"));
    EXPECT_EQ(DataText(state), "<Data/>");
}

// The text holds all five characters that XML has predefined entities for. It is used as value,
// key and tag, because each of them ends up inside a quoted attribute.
TEST_F(GameStateTest, MarkupCharactersAreEscapedAndLoadBackUnchanged) {
    const std::string odd = "a<b&\"c'd>";
    const std::string path = PathOf("escaped.xml");
    {
        // The inner scope ends the first state before the file is read again, so the loaded text
        // can come only from disk.
        CGameState state(path);
        state.AddState("k", odd);
        state.AddState(odd, "v", odd);
        ASSERT_TRUE(state.Save(path));
    }
    const std::string bytes = ReadFile(path);
    const std::string escaped = "a&lt;b&amp;&quot;c&apos;d&gt;";
    EXPECT_NE(bytes.find("<GameState Key=\"k\" Value=\"" + escaped + "\"/>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<GameStates Key=\"" + escaped + "\">"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<GameState Key=\"" + escaped + "\" Value=\"v\"/>"), std::string::npos) << bytes;

    CGameState loaded(path);
    ASSERT_TRUE(loaded.HasState("k"));
    EXPECT_EQ(loaded.GetState("k")->Get(0), odd);
    EXPECT_TRUE(loaded.HasState(odd, odd));
}

// Load must not clear or fill the state until it knows that the file can be used. The "broken"
// file ends inside an open group, so a loader that filled the state while parsing would already
// have changed it.
TEST_F(GameStateTest, LoadThatFailsLeavesTheStateAsItWas) {
    const struct {
        const char* name;
        const char* content;  // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"broken", "<PlayerProfile><Data><GameStates Key=\"T\">"},
        {"empty", ""},
        {"no element", "<?xml version=\"1.0\"?><!-- nothing -->"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(std::string(c.name) + ".xml");
        if (c.content)
            WriteFile(path, c.content);
        CGameState state(PathOf("none.xml"));
        state.AddState("k", "v");
        // An emptied tag is part of the state too. It would vanish if a failed load rebuilt the
        // state, even if the values were put back.
        state.Clear("T");
        const std::string before = DataText(state);
        EXPECT_FALSE(state.Load(path));
        EXPECT_EQ(DataText(state), before);
        EXPECT_EQ(state.GetPath(), PathOf("none.xml"));
    }
}

// Element names below "Data" do not matter: AnyName and AnyGroup are read by their attributes.
// Both groups with Key "T" go into one tag, so k collects 1, 2, 3 in file order. An entry needs
// both Key and Value in exactly that case, but an empty Value counts as present. A group without a
// Key is skipped as a whole, and "Childless" makes no tag. Groups outside the first "Data", before
// or after it, are ignored.
TEST_F(GameStateTest, LoadTakesTheFirstDataAndSkipsIncompleteEntries) {
    const std::string path = PathOf("other.xml");
    WriteFile(path,
              "<AnyRoot>\n"
              "  <Before><GameStates Key=\"Outside\"><GameState Key=\"k\" Value=\"v\"/></GameStates></Before>\n"
              "  <Data>\n"
              "    <GameStates Key=\"T\">\n"
              "      <GameState Key=\"k\" Value=\"1\"/>\n"
              "      <AnyName Value=\"2\" Key=\"k\"/>\n"
              "      <GameState Value=\"no key\"/>\n"
              "      <GameState Key=\"noValue\"/>\n"
              "      <GameState Key=\"empty\" Value=\"\"/>\n"
              "      <GameState key=\"lower\" value=\"case\"/>\n"
              "    </GameStates>\n"
              "    <GameStates>\n"
              "      <GameState Key=\"noTag\" Value=\"x\"/>\n"
              "    </GameStates>\n"
              "    <GameStates Key=\"Childless\"/>\n"
              "    <AnyGroup Key=\"T\">\n"
              "      <GameState Key=\"k\" Value=\"3\"/>\n"
              "    </AnyGroup>\n"
              "  </Data>\n"
              "  <Data><GameStates Key=\"Later\"><GameState Key=\"k\" Value=\"v\"/></GameStates></Data>\n"
              "</AnyRoot>\n");
    CGameState state(PathOf("none.xml"));
    // Must be gone afterwards: a successful load replaces the whole state and does not merge into
    // it.
    state.AddState("old", "v", "Old");
    EXPECT_TRUE(state.Load(path));
    EXPECT_EQ(DataText(state),
              "<Data>\n"
              "    <GameStates Key=\"T\">\n"
              "        <GameState Key=\"empty\" Value=\"\"/>\n"
              "        <GameState Key=\"k\" Value=\"1\"/>\n"
              "        <GameState Key=\"k\" Value=\"2\"/>\n"
              "        <GameState Key=\"k\" Value=\"3\"/>\n"
              "    </GameStates>\n"
              "</Data>");
    // Loading from another file does not change the path the state was made with.
    EXPECT_EQ(state.GetPath(), PathOf("none.xml"));
}

// A file that parses but has no "Data" counts as loaded, so the old content goes and the answer is
// true. This is the opposite of a file that cannot be parsed, which leaves the state as it was.
TEST_F(GameStateTest, LoadOfAFileWithoutDataEmptiesTheState) {
    const std::string path = PathOf("bare.xml");
    WriteFile(path, "<PlayerProfile><CRC>-1</CRC></PlayerProfile>");
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "v");
    EXPECT_TRUE(state.Load(path));
    EXPECT_EQ(DataText(state), "<Data/>");
}

// GetState hands out the state's own list, so a value added to it is saved and found by the next
// lookup without any call on the state.
TEST_F(GameStateTest, ListFromGetStateIsLive) {
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "first");
    state.GetState("k")->AddValue("second");
    EXPECT_NE(SavedBytes(state).find("<GameState Key=\"k\" Value=\"first\"/>\r\n"
                                     "            <GameState Key=\"k\" Value=\"second\"/>"),
              std::string::npos);
    EXPECT_TRUE(state.GetState("k")->HasValue("second"));
}

// Every way a list can leave the state is tried with a holder still attached. The holder shares
// ownership, so its list stays valid and takes new values, but these no longer reach the state.
TEST_F(GameStateTest, HeldListStaysUsableAfterItLeavesTheState) {
    const std::string path = PathOf("held.xml");
    {
        // Gives the "Load" case a file with the same key "k". After that load the state has a list
        // under "k" again, and it must be a new one.
        CGameState writer(path);
        writer.AddState("k", "from file");
        ASSERT_TRUE(writer.Save(path));
    }
    const struct {
        const char* name;
        void (*drop)(CGameState&, const std::string&);
    } cases[] = {
        {"RemoveState", [](CGameState& s, const std::string&) { s.RemoveState("k"); }},
        {"RemoveStateValue", [](CGameState& s, const std::string&) { s.RemoveStateValue("k", "v"); }},
        {"Clear tag", [](CGameState& s, const std::string&) { s.Clear("Main"); }},
        {"Clear all", [](CGameState& s, const std::string&) { s.Clear(""); }},
        {"Load", [](CGameState& s, const std::string& p) { EXPECT_TRUE(s.Load(p)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the inner scope so that it is still there after the state is destroyed.
        std::shared_ptr<CGameStateRecord> held;
        {
            CGameState state(PathOf("none.xml"));
            state.AddState("k", "v");
            held = state.GetState("k");
            c.drop(state, path);
            held->AddValue("after");
            // Detached: what the holder adds no longer reaches the state.
            const auto now = state.GetState("k");
            // In the "Load" case this is the list read from the file; in the others the key is
            // gone and the pointer is null. That is why the next check tests the pointer before
            // using it.
            EXPECT_NE(now, held);
            EXPECT_FALSE(now && now->HasValue("after"));
        }
        // And it outlives the state itself.
        EXPECT_TRUE(held->HasValue("after"));
        // The last index comes from the size, so the check does not depend on how many values the
        // drop left in the held list.
        EXPECT_EQ(held->Get(held->GetSize() - 1), "after");
    }
}

// Pins the format byte by byte: CR LF between lines, four spaces per level, the checksum as a
// signed decimal number, and no line break after the closing tag. Any change in layout, or in how
// the checksum is computed, fails here.
TEST_F(GameStateTest, SaveWritesTheExactBytes) {
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "v");
    EXPECT_EQ(SavedBytes(state),
              "<PlayerProfile>\r\n"
              "    <Data>\r\n"
              "        <GameStates Key=\"Main\">\r\n"
              "            <GameState Key=\"k\" Value=\"v\"/>\r\n"
              "        </GameStates>\r\n"
              "    </Data>\r\n"
              "    <CRC>-1895080673</CRC>\r\n"
              "</PlayerProfile>");
}

// The values are ones a parser or writer could easily alter: duplicates, an order that is not
// sorted, outer spaces, a line break inside a value and an empty value. The test does not make the
// "Profiles" folder itself, and Save still has to succeed.
TEST_F(GameStateTest, SavedFileLoadsBackEqualWithAMatchingChecksum) {
    const std::string path = PathOf("Profiles/round.xml");
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "1");
    state.AddState("k", "1");
    state.AddState("k", "0");
    state.AddState("key with spaces", "  padded  ", "T");
    state.AddState("multi", "line\nbreak", "T");
    state.AddState("empty", "", "U");
    ASSERT_TRUE(state.Save(path));
    // Save to a given path writes there but does not make it the state's own path.
    EXPECT_EQ(state.GetPath(), PathOf("none.xml"));

    CGameState loaded(path);
    EXPECT_EQ(DataText(loaded), DataText(state));
    EXPECT_EQ(loaded.GetState("key with spaces", "T")->Get(0), "  padded  ");
    EXPECT_EQ(loaded.GetState("multi", "T")->Get(0), "line\nbreak");

    // Reads the file again as plain XML. The checksum is then computed from the parsed "Data"
    // element and compared with the text in the file, so it must come out the same from a loaded
    // tree as from the one that was written.
    XMLDocument file("x");
    ASSERT_TRUE(file.Load(path));
    const auto& children = file.GetRoot()->children;
    // Fatal, because the lines below index both children.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->name, "Data");
    EXPECT_EQ(children[1]->name, "CRC");
    EXPECT_EQ(children[1]->text, ChecksumText(ProfileChecksum(children[0].get())));
}

// A plain file stands where the path needs a folder, so the folder can be neither found nor made.
// Save has to report this by its answer.
TEST_F(GameStateTest, SaveWhereNoFileCanBeMadeFails) {
    WriteFile(PathOf("plain"), "a file where the folder should be");
    CGameState state(PathOf("none.xml"));
    state.AddState("k", "v");
    EXPECT_FALSE(state.Save(PathOf("plain/inside.xml")));
}

// XML does not allow an attribute name twice in one element. The texts are the names the format
// itself uses, so a key or value that was written as an attribute name would collide.
TEST_F(GameStateTest, NoWrittenElementRepeatsAnAttributeName) {
    CGameState state(PathOf("none.xml"));
    for (const char* text : {"Key", "Value", "GameState", ""}) {
        state.AddState(text, text, text);
        state.AddState("Key", text, "Value");
    }
    XMLElement root("Root");
    state.WriteData(root);
    // Walks the tree with a stack of raw pointers instead of recursion. The root owns the elements
    // and lives to the end of the test, so the pointers stay valid.
    std::vector<const XMLElement*> todo{&root};
    int checked = 0;
    while (!todo.empty()) {
        const XMLElement* element = todo.back();
        todo.pop_back();
        std::set<std::string> names;
        // insert answers false in "second" when the name was already in the set, which means the
        // element repeats it.
        for (const auto& attribute : element->attributes)
            EXPECT_TRUE(names.insert(attribute->name).second) << element->GetString("");
        for (const auto& child : element->children)
            todo.push_back(child.get());
        ++checked;
    }
    // Guards against a walk that checks nothing. The root and "Data" alone make two, so more than
    // ten means that groups and entries were visited.
    EXPECT_GT(checked, 10);
}

} // namespace
