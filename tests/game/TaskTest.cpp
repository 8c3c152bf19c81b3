// Tasks: the console lines for missing and empty caption keys, the two name sets, copies,
// and the script class "CTask" held by value.
#include "script/ScriptTestSupport.h"

#include "EntityManager/Entity/Console/Console.h"
#include "EntityManager/EntityManager.h"
#include "foundation/StringTable.h"
#include "game/Task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace scripttest;
using PelorinEngine::CTask;
using PelorinEngine::EntityManager;

namespace {

using Texts = std::vector<std::string>;

// The four keys give the three lookup outcomes: SetUp stores a text for the first, an empty text
// for the second, and nothing for the last two, which must stay unregistered.
const std::string kPresent = "TASKTEST_CUP";
const std::string kEmpty = "TASKTEST_EMPTY";
const std::string kMissing = "TASKTEST_MISSING";
const std::string kMissingPlural = "TASKTEST_MISSING_PLURAL";

// Whole lines are compared, so this text must match the game's character for character. The
// console holds it bare, while the log entry carries "Info: " in front.
std::string NotFound(const std::string& key) {
    return "ERROR: std::string \"" + key + "\" was not found in localization";
}
std::string EmptyText(const std::string& key) { return "WARNING: std::string \"" + key + "\" has empty localization"; }

class TaskTest : public ScriptTest {
protected:
    // The base class goes first because Scripts() is used here. The script line defines
    // RegisterConsoleCommands as a function that does nothing, so a call by that global name finds
    // something to run.
    void SetUp() override {
        ScriptTest::SetUp();
        PelorinEngine::TakeEarlyConsoleLines();
        auto& strings = PelorinEngine::CStringTable::GetInstance();
        strings.SetString(kPresent, "Cup");
        strings.SetString(kEmpty, "");
        Scripts().DoString("RegisterConsoleCommands = function() end");
    }
    // The manager goes before the base class tears down. Left to the fixture's destructor, it
    // would outlive everything ScriptTest::TearDown ends.
    void TearDown() override {
        manager_.reset();
        ScriptTest::TearDown();
    }

    // The entries written since the last call, without the line end the last one keeps.
    Texts TakeEntries() {
        // NewEntries hands back entries that were already taken too, so seen_ marks where the
        // fresh ones start: with seen_ at 2 and three entries, only the third is returned. This
        // needs a list that never shrinks during a test.
        std::vector<std::string> all = NewEntries();
        Texts fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        for (std::string& e : fresh)
            if (!e.empty() && e.back() == '\n')
                e.pop_back();
        return fresh;
    }

    // Built with the fixture, so it exists before SetUp runs.
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
    std::size_t seen_ = 0;
};

TEST_F(TaskTest, ConstructorsPrintALinePerBadKeyInArgumentOrderAndKeepTheTask) {
    struct Case {
        const char* what;
        // A factory rather than a finished task: the constructor has to run inside the loop,
        // between two TakeEntries calls. Tasks built along with the table would write their lines
        // before the first case starts.
        std::function<CTask()> make;
        std::string singular, plural;
        bool active;
        // The exact entries in order. An empty list means the constructor must stay silent, which
        // covers an empty plural key (""), as opposed to a key whose text is empty.
        Texts lines;
    } const cases[] = {
        {"missing singular", [] { return CTask(kMissing); }, kMissing, "", false, {"Info: " + NotFound(kMissing)}},
        {"empty singular", [] { return CTask(kEmpty); }, kEmpty, "", false, {"Info: " + EmptyText(kEmpty)}},
        {"present singular", [] { return CTask(kPresent); }, kPresent, "", false, {}},
        {"empty plural key", [] { return CTask(kPresent, ""); }, kPresent, "", false, {}},
        {"both bad, singular first", [] { return CTask(kMissing, kEmpty); }, kMissing, kEmpty, false,
         {"Info: " + NotFound(kMissing), "Info: " + EmptyText(kEmpty)}},
        {"plural only", [] { return CTask("", kMissingPlural, true); }, "", kMissingPlural, true,
         {"Info: " + NotFound(kMissingPlural)}},
        {"empty text, present plural", [] { return CTask(kEmpty, kPresent, true); }, kEmpty, kPresent, true,
         {"Info: " + EmptyText(kEmpty)}},
    };
    // Drops whatever was logged during set-up, so the first case sees just its own lines.
    TakeEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTask task = c.make();
        EXPECT_EQ(TakeEntries(), c.lines);
        EXPECT_EQ(task.GetTextSingular(), c.singular);
        EXPECT_EQ(task.GetTextPlural(), c.plural);
        EXPECT_EQ(task.IsActiveObjectTask(), c.active);
        // A task with a bad key must still take objects like a sound one.
        task.AddObject("cup");
        EXPECT_TRUE(task.HasObject("cup"));
    }
}

// Checks both destinations of the message: first the console, then the log once the manager is
// gone.
TEST_F(TaskTest, TheLineIsAConsoleLineAndWithoutAnEntityManagerStillReachesTheLog) {
    (void)CTask(kMissing, kEmpty);
    const PelorinEngine::CConsole* console = PelorinEngine::GetConsole();
    ASSERT_NE(console, nullptr);
    const std::deque<std::string>& lines = console->GetLines();
    // Must stop the test when it fails: with fewer than two lines, size() - 2 would wrap around to
    // a huge index.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], NotFound(kMissing));
    EXPECT_EQ(lines.back(), EmptyText(kEmpty));

    manager_.reset();
    // Clears the two entries of the first task, so the comparison below sees one line.
    TakeEntries();
    CTask task(kMissing);
    EXPECT_EQ(TakeEntries(), Texts{"Info: " + NotFound(kMissing)});
    EXPECT_EQ(task.GetTextSingular(), kMissing);
}

// Follows the names through both sets. Adding a, b, a leaves two, as a repeated name counts once.
TEST_F(TaskTest, FoundNamesMoveToTheFlightSetEvenWhenTheyWereNotToBeFound) {
    CTask task(kPresent);
    for (const char* name : {"a", "b", "a"})
        task.AddObject(name);
    EXPECT_EQ(task.GetNumberOfObjects(), 2u);
    EXPECT_FALSE(task.HasObject("c"));

    // Now "b" is still to be found and "a" is in flight, one name in each set.
    task.OnObjectFound("a");
    EXPECT_FALSE(task.HasObject("a"));
    EXPECT_EQ(task.GetNumberOfObjects(), 1u);
    EXPECT_EQ(task.GetNumberOfObjectsWithFindAnimationPlaying(), 1u);

    // "zzz" was never added yet joins the flight set, and the second "a" changes nothing: one name
    // left to find, two in flight ("a" and "zzz").
    task.OnObjectFound("zzz");
    task.OnObjectFound("a");
    EXPECT_EQ(task.GetNumberOfObjects(), 1u);
    EXPECT_EQ(task.GetNumberOfObjectsWithFindAnimationPlaying(), 2u);

    // Ending "a" leaves "zzz" in flight. A name that isn't in flight is ignored rather than
    // lowering the count.
    task.OnFindAnimationEnded("a");
    task.OnFindAnimationEnded("never found");
    EXPECT_EQ(task.GetNumberOfObjectsWithFindAnimationPlaying(), 1u);
    EXPECT_TRUE(task.HasObject("b"));
}

// The copy is changed in both name sets and in the flag, then the original is read, so a set
// shared between the two would show.
TEST_F(TaskTest, ACopyIsIndependentOfItsOriginal) {
    CTask original(kPresent, kPresent);
    original.AddObject("a");
    CTask copy = original;
    copy.OnObjectFound("a");
    copy.AddObject("b");
    copy.SetActiveObjectTask(true);
    EXPECT_TRUE(original.HasObject("a"));
    EXPECT_FALSE(original.HasObject("b"));
    EXPECT_EQ(original.GetNumberOfObjectsWithFindAnimationPlaying(), 0u);
    EXPECT_FALSE(original.IsActiveObjectTask());
    // The copy lost "a" to its flight set and gained "b", hence one.
    EXPECT_EQ(copy.GetNumberOfObjects(), 1u);
}

TEST_F(TaskTest, ScriptsBuildTasksByValueAndReadThem) {
    TakeEntries();
    // "key" is added twice and then found, so the task ends with "cup" to find and "key" in
    // flight. The global "task" is what the C++ side picks up further down.
    Scripts().DoString(
        "local t = CTask('" + kPresent + "', '" + kMissingPlural + "')\n"
        "t:AddObject('key') t:AddObject('cup') t:AddObject('key')\n"
        "t:OnObjectFound('key')\n"
        "t:SetActiveObjectTask(true)\n"
        "task = t\n"
        "counts = { t:GetNumberOfObjects(), t:GetNumberOfObjectsWithFindAnimationPlaying() }\n"
        "facts = { t:HasObject('cup'), t:HasObject('key'), t:IsActiveObjectTask(),\n"
        "          CTask('" + kPresent + "'):IsActiveObjectTask(), CTask('', '', true):IsActiveObjectTask() }\n"
        "keys = t:GetTextSingular() .. '|' .. t:GetTextPlural()\n");
    // One entry for three constructor calls: the two temporary tasks in the script use a present
    // key or empty keys, and neither of those prints.
    EXPECT_EQ(TakeEntries(), Texts{"Info: " + NotFound(kMissingPlural)});
    EXPECT_TRUE(Errors().empty());

    // Lua tables count from 1, so index 1 is the number still to be found and index 2 the number
    // in flight.
    EXPECT_EQ(luabind::object_cast<unsigned>(Global("counts")[1]), 1u);
    EXPECT_EQ(luabind::object_cast<unsigned>(Global("counts")[2]), 1u);
    // In the script's order: "cup" is still there, "key" has moved on, the flag was set by hand,
    // it is off by default, and the third constructor argument turns it on.
    const bool facts[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(luabind::object_cast<bool>(Global("facts")[i + 1]), facts[i]) << "fact " << i + 1;
    EXPECT_EQ(luabind::object_cast<std::string>(Global("keys")), kPresent + "|" + kMissingPlural);

    // What a level keeps: a copy, which the script's later changes do not reach.
    CTask kept = luabind::object_cast<CTask>(Global("task"));
    // Changes the script's object after the C++ copy was taken. "lamp" must not show up in kept,
    // which still has "cup", one name in flight and the active flag.
    Scripts().DoString("task:AddObject('lamp')");
    EXPECT_TRUE(kept.HasObject("cup"));
    EXPECT_FALSE(kept.HasObject("lamp"));
    EXPECT_EQ(kept.GetNumberOfObjectsWithFindAnimationPlaying(), 1u);
    EXPECT_TRUE(kept.IsActiveObjectTask());
}

// pcall turns the error into a false first result, and ok takes just that one. A constructor that
// accepted no arguments would leave true here.
TEST_F(TaskTest, AScriptCallWithoutAKeyIsAScriptError) {
    Scripts().DoString("ok = pcall(function() return CTask() end)");
    EXPECT_FALSE(luabind::object_cast<bool>(Global("ok")));
}

} // namespace
