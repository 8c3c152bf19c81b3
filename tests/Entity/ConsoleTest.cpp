// The console entity: its getter, its script class "Console", the lines it collects (also
// those printed before it existed) and its life inside the entity manager.
#include "script/ScriptTestSupport.h"

#include "EntityManager/Entity/Console/Console.h"
#include "EntityManager/EntityManager.h"
#include "script/ScriptErrorRepeats.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PelorinEngine {

// Exercises the console from C++ through GetConsole and from script text through the global
// Console, then checks its lines, command names and history against the entries in the log. A test
// starts with an entity manager held by the fixture, because without one GetConsole returns null.
// The first getter call or the first printed line then creates the console. Lines printed while
// there is none wait in a store that outlives a single test, so the fixture empties it during
// setup. The access struct writes the private history directly, which gives a test something to
// clear.
struct ConsoleTestAccess {
    static void FillHistory(CConsole& console, std::vector<std::string> history, int position) {
        console.history_ = std::move(history);
        console.historyPosition_ = position;
    }
};

} // namespace PelorinEngine

using namespace scripttest;
using PelorinEngine::CConsole;
using PelorinEngine::EntityManager;
using PelorinEngine::GetConsole;

namespace {

using Lines = std::deque<std::string>;
using Names = std::vector<std::string>;

class ConsoleTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Lines an earlier test of this process left for the next console.
        PelorinEngine::TakeEarlyConsoleLines();
        // Creating a console calls this global. If it were nil, the failed call would log an error
        // and add a line to the new console, upsetting the tests that count either.
        Lua("RegisterConsoleCommands = function() end");
    }
    // The manager takes its console with it before the base fixture is torn down. Left to the
    // member's destructor, it would outlive that teardown.
    void TearDown() override {
        manager_.reset();
        ScriptTest::TearDown();
    }

    // Runs script text that must not fail.
    void Lua(const std::string& code) {
        // Compares counts instead of expecting no errors, so a test that has already provoked one
        // can still use this. A failed assertion leaves only this helper, and the calling test
        // goes on.
        const std::size_t before = Errors().size();
        Scripts().DoString(code);
        ASSERT_EQ(Errors().size(), before) << Errors().back();
    }

    // The new entries without the line end the last one keeps.
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries = NewEntries();
        for (std::string& e : entries)
            if (!e.empty() && e.back() == '\n')
                e.pop_back();
        return entries;
    }

    // Matches the whole entry, prefix included, so "Info: x" does not count an error report that
    // merely contains x.
    std::size_t CountEntries(const std::string& entry) const {
        const std::vector<std::string> entries = Entries();
        return static_cast<std::size_t>(std::count(entries.begin(), entries.end(), entry));
    }

    // Raises the message as it stands, without a position.
    void ScriptError(const std::string& message) {
        // This only defines Fail; the error is raised by the call below. Quoting turns the message
        // into a Lua string literal, so quotes or backslashes in it cannot break the script text.
        Scripts().DoString("function Fail() error(" + PelorinEngine::LuaQuoted(message) + ", 0) end");
        Scripts().CallFunction("Fail");
    }

    // Built with the fixture object, before SetUp runs. Nothing hands it to GetConsole, which
    // finds the current manager by itself, so resetting this pointer is enough to test life
    // without one.
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
};

TEST_F(ConsoleTest, CreationSetsTheEntityUpAndTheGetterKeepsReturningIt) {
    CConsole* console = GetConsole();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->GetName(), "app_console");
    EXPECT_EQ(console->GetZ(), 10000.0f);
    EXPECT_EQ(console->GetLayer(), 100.0f);
    EXPECT_TRUE(console->IsPaused());
    EXPECT_FALSE(console->IsVisible());
    EXPECT_FALSE(console->IsInRenderList());
    EXPECT_EQ(console->GetHeight(), 100u);
    EXPECT_TRUE(console->GetLines().empty());
    EXPECT_EQ(GetConsole(), console);
    EXPECT_EQ(luabind::object_cast<CConsole*>(Global("Console")), console);

    // The lookups by name and by count follow a frame, since the manager adopts new entities
    // during Update. A count of 1 also shows that the second getter call made no second entity.
    manager_->Update(0.25f);
    EXPECT_EQ(manager_->FindByName("app_console"), console);
    EXPECT_EQ(manager_->GetEntityCount(), 1u);
    EXPECT_TRUE(manager_->GetRenderList().empty());
}

TEST_F(ConsoleTest, LogKeepsTheLast25LinesOldestFirstWithoutLogEntries) {
    CConsole* console = GetConsole();
    Lua("for i = 1, 30 do Console:Log('line ' .. i) end");
    // Thirty lines against a limit of 25 push out the first five, leaving 6 to 30.
    Lines expected;
    for (int i = 6; i <= 30; ++i)
        expected.push_back("line " + std::to_string(i));
    EXPECT_EQ(console->GetLines(), expected);
    EXPECT_TRUE(NewEntries().empty());
}

TEST_F(ConsoleTest, PrintAddsALineAndOneInfoEntry) {
    CConsole* console = GetConsole();
    Lua("Console:Log('from the script')");
    // The text contains "% d", which is a valid printf conversion, so it would come out altered if
    // it were ever used as a format string.
    console->Print("100% done");
    EXPECT_EQ(console->GetLines(), (Lines{"from the script", "100% done"}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Info: 100% done"}));
}

TEST_F(ConsoleTest, RegisterCommandKeepsEachNameOnce) {
    CConsole* console = GetConsole();
    Lua("for _, name in ipairs({'help', 'fps', 'help', 'Help', 'fps'}) do Console:RegisterCommand(name) end");
    // Five calls leave three names in the order of their first registration. The comparison is
    // case-sensitive, so "Help" stays beside "help".
    EXPECT_EQ(console->GetCommandNames(), (Names{"help", "fps", "Help"}));
}

TEST_F(ConsoleTest, ScriptSettersAndIsVisible) {
    CConsole* console = GetConsole();
    // Starts from two entries and position 1, because an empty history at position 0 could not
    // show that ClearHistory resets both.
    PelorinEngine::ConsoleTestAccess::FillHistory(*console, {"help", "fps"}, 1);
    ASSERT_EQ(console->GetHistory().size(), 2u);
    ASSERT_EQ(console->GetHistoryPosition(), 1);
    Lua("Console:SetHeight(320) Console:ClearHistory()");
    EXPECT_EQ(console->GetHeight(), 320u);
    // A height that is no unsigned number is a script error and changes nothing.
    for (const char* bad : {"Console:SetHeight(-1)", "Console:SetHeight(1e12)", "Console:SetHeight(0/0)"}) {
        SCOPED_TRACE(bad);
        // Each refusal whole, although they may fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        // Counted after the flush, so anything the flush itself logs stays out of the difference.
        const size_t before = Errors().size();
        Scripts().DoString(bad);
        EXPECT_EQ(Errors().size(), before + 1);
        EXPECT_EQ(console->GetHeight(), 320u);
    }
    EXPECT_TRUE(console->GetHistory().empty());
    EXPECT_EQ(console->GetHistoryPosition(), 0);

    // "IsVisible" is the entity's: the visible flag alone is not enough while hidden.
    const struct {
        // The steps run in order on the same console, so each expected value builds on the calls
        // before it: Go() alone does not bring a hidden console back into view, Show() does.
        const char* step;
        void (*apply)(CConsole&);
        bool visible;
    } steps[] = {
        {"created", [](CConsole&) {}, false},
        {"flag on", [](CConsole& c) { c.SetVisible(true); }, true},
        {"hidden", [](CConsole& c) { c.Hide(); }, false},
        {"running", [](CConsole& c) { c.Go(); }, false},
        {"shown", [](CConsole& c) { c.Show(); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.apply(*console);
        Lua("visible = Console:IsVisible()");
        EXPECT_EQ(luabind::object_cast<bool>(Global("visible")), step.visible);
    }
}

TEST_F(ConsoleTest, ScriptErrorGoesThroughPrintOnceBesidesItsReport) {
    CConsole* console = GetConsole();
    ScriptError("the raw message");
    EXPECT_EQ(console->GetLines(), (Lines{"the raw message"}));
    // The message reaches the log twice, as an Info entry from Print and inside the error report.
    // Only the first equals this text exactly.
    EXPECT_EQ(CountEntries("Info: the raw message"), 1u);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(StartsWith(Errors()[0], "Error: Lua error: the raw message")) << Errors()[0];
}

TEST_F(ConsoleTest, RegisterConsoleCommandsRunsOnceWithTheGlobalAlreadySet) {
    // Replaces the fixture's empty stub. Its body uses Console, so it would fail on a nil value if
    // the global were set only after this call.
    Lua("calls = 0\n"
        "function RegisterConsoleCommands()\n"
        "  calls = calls + 1\n"
        "  Console:RegisterCommand('help')\n"
        "end");
    CConsole* console = GetConsole();
    GetConsole();
    manager_->Update(0.25f);
    GetConsole();
    EXPECT_EQ(luabind::object_cast<int>(Global("calls")), 1);
    EXPECT_EQ(console->GetCommandNames(), (Names{"help"}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ConsoleTest, MissingRegisterConsoleCommandsIsAReportedErrorAndTheConsoleWorks) {
    // Removes the stub, so the call made during creation fails. Its message must still land in the
    // console being created, exactly once.
    Lua("RegisterConsoleCommands = nil");
    CConsole* console = GetConsole();
    ASSERT_NE(console, nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Contains(Errors()[0], "attempt to call a nil value")) << Errors()[0];
    ASSERT_EQ(console->GetLines().size(), 1u);
    EXPECT_TRUE(Contains(console->GetLines()[0], "attempt to call a nil value")) << console->GetLines()[0];

    Lua("Console:Log('still here')");
    EXPECT_EQ(console->GetLines().back(), "still here");
}

// Printed before any console: kept (the newest 25) with their Info entries, nothing is
// created without an entity manager, and the console starts with them.
TEST_F(ConsoleTest, LinesFromBeforeCreationAreAdopted) {
    manager_.reset();
    for (int i = 1; i <= 27; ++i)
        ScriptError("early " + std::to_string(i));
    EXPECT_EQ(CountEntries("Info: early 27"), 1u);
    EXPECT_EQ(GetConsole(), nullptr);

    manager_ = std::make_unique<EntityManager>();
    CConsole* console = GetConsole();
    ASSERT_NE(console, nullptr);
    // Of 27 early lines the oldest two are dropped, so the console begins with "early 3".
    ASSERT_EQ(console->GetLines().size(), 25u);
    EXPECT_EQ(console->GetLines().front(), "early 3");
    EXPECT_EQ(console->GetLines().back(), "early 27");
    // Adoption empties the store; otherwise the next console would receive the same lines again.
    EXPECT_TRUE(PelorinEngine::TakeEarlyConsoleLines().Get().empty());
}

// With an entity manager in place, the first printed line makes the console itself.
TEST_F(ConsoleTest, AScriptErrorMakesTheConsoleOnceThereIsAnEntityManager) {
    Lua("made = 0\nfunction RegisterConsoleCommands() made = made + 1 end");
    ScriptError("first words");
    // Checked before this test calls GetConsole, which proves that the printed line created the
    // console and not the getter.
    EXPECT_EQ(luabind::object_cast<int>(Global("made")), 1);
    CConsole* console = GetConsole();
    ASSERT_NE(console, nullptr);
    // The line that triggers the creation is neither lost nor added twice.
    EXPECT_EQ(console->GetLines(), (Lines{"first words"}));
    EXPECT_EQ(CountEntries("Info: first words"), 1u);
    EXPECT_EQ(luabind::object_cast<int>(Global("made")), 1);
}

TEST_F(ConsoleTest, GoesWithTheEntityManagerAndComesBackFreshWithTheNext) {
    Lua("calls = 0 function RegisterConsoleCommands() calls = calls + 1 end");
    GetConsole();
    Lua("Console:Log('first console')");
    manager_->Update(0.25f);

    manager_.reset();
    EXPECT_EQ(GetConsole(), nullptr);
    const std::size_t errorsBefore = Errors().size();
    // The script global still refers to the console that went with its manager. DoString is called
    // directly because Lua() would fail the test on the expected error.
    Scripts().DoString("Console:Log('too late')");
    EXPECT_EQ(Errors().size(), errorsBefore + 1);
    EXPECT_TRUE(Contains(Errors().back(), "entity no longer exists")) << Errors().back();

    manager_ = std::make_unique<EntityManager>();
    CConsole* second = GetConsole();
    ASSERT_NE(second, nullptr);
    // Registration runs once for each console, so the second one brings the count to 2.
    EXPECT_EQ(luabind::object_cast<int>(Global("calls")), 2);
    // The failed call's message was printed while no console existed.
    ASSERT_FALSE(second->GetLines().empty());
    EXPECT_TRUE(Contains(second->GetLines().back(), "entity no longer exists")) << second->GetLines().back();
    EXPECT_EQ(std::count(second->GetLines().begin(), second->GetLines().end(), "first console"), 0);
    // Works only if the global now refers to the new console; the old handle would raise the same
    // error as above.
    Lua("Console:Log('second console')");
    EXPECT_EQ(second->GetLines().back(), "second console");
}

} // namespace
