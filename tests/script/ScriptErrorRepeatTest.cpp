// A script error raised every frame: written whole once, then only counted, the count written
// once a second, before the next new error and at shutdown; the log stays small.
#include "ScriptTestSupport.h"

#include "host/clock/Clock.h"
#include "script/ScriptErrorRepeats.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using namespace scripttest;

namespace {

// Moves only when the test says so.
class StepClock final : public host::Clock {
public:
    uint32_t NowMs() override { return now; }
    void SleepMs(uint32_t ms) override { now += ms; }
    uint32_t now = 0;
};

constexpr uint32_t kFrameMs = 16;

class ScriptErrorRepeatTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // Near the wrap of the 32-bit clock, so the second is measured across it.
        clock_.now = 0xFFFFFF00u;
        PelorinEngine::GetScriptErrorRepeats().SetClock(&clock_);
        Scripts().DoString(R"(
            function Broken() error('broken every frame') end
            function AlsoBroken() error('also broken') end
            function OtherBroken() error('something else') end
        )");
    }
    void TearDown() override {
        PelorinEngine::GetScriptErrorRepeats().Flush();
        PelorinEngine::GetScriptErrorRepeats().SetClock(nullptr);
        ScriptTest::TearDown();
    }

    // One frame: each named function called once, then the frame's time passes.
    void Frame(std::initializer_list<const char*> functions) {
        for (const char* name : functions)
            Scripts().CallFunction(name);
        clock_.SleepMs(kFrameMs);
    }

    static std::vector<std::string> With(const std::vector<std::string>& entries, const std::string& part) {
        std::vector<std::string> out;
        for (const std::string& e : entries)
            if (Contains(e, part))
                out.push_back(e);
        return out;
    }

    // The counts of "repeated N more times" lines of that message, in order.
    static std::vector<int> Counts(const std::vector<std::string>& entries, const std::string& message) {
        std::vector<int> counts;
        const std::string prefix = "Error: Script error repeated ";
        for (const std::string& e : entries)
            if (StartsWith(e, prefix) && Contains(e, message))
                counts.push_back(std::stoi(e.substr(prefix.size())));
        return counts;
    }

    StepClock clock_;
};

TEST_F(ScriptErrorRepeatTest, AnErrorEveryFrameIsWrittenWholeOnceThenCountedEverySecond) {
    // 200 frames of 16 ms: 3.2 s.
    for (int frame = 0; frame < 200; ++frame)
        Frame({"Broken"});

    const std::vector<std::string> entries = NewEntries();
    // The first occurrence whole: the console's Info line and the report with its traceback.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_TRUE(StartsWith(entries[0], "Info: ") && Contains(entries[0], "broken every frame")) << entries[0];
    EXPECT_TRUE(StartsWith(entries[1], "Error: Lua error: ") && Contains(entries[1], "stack traceback:"))
        << entries[1];
    EXPECT_EQ(With(entries, "Info: ").size(), 1u);
    EXPECT_EQ(With(entries, "Error: Lua error: ").size(), 1u);
    // Then a count once a second: at 1.008 s, 2.016 s and 3.024 s, 63 frames each.
    EXPECT_EQ(Counts(entries, "broken every frame"), (std::vector<int>{63, 63, 63}));
    EXPECT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2], "Error: Script error repeated 63 more times: [string \"...\"]:2: broken every frame")
        << entries[2];

    // Shutdown writes what is still counted; every one of the 199 repeats is accounted for.
    PelorinEngine::GetScriptErrorRepeats().Flush();
    EXPECT_EQ(Counts(NewEntries(), "broken every frame"), (std::vector<int>{63, 63, 63, 10}));
    // Nothing is left to write a second time.
    PelorinEngine::GetScriptErrorRepeats().Flush();
    EXPECT_EQ(NewEntries().size(), 6u);
}

TEST_F(ScriptErrorRepeatTest, ADifferentErrorIsWrittenWholeAtOnceAfterTheCountSoFar) {
    for (int frame = 0; frame < 5; ++frame)
        Frame({"Broken"});
    Frame({"OtherBroken"});

    const std::vector<std::string> entries = NewEntries();
    ASSERT_EQ(entries.size(), 5u) << testing::PrintToString(entries);
    EXPECT_TRUE(StartsWith(entries[1], "Error: Lua error: ")) << entries[1];
    EXPECT_EQ(entries[2], "Error: Script error repeated 4 more times: [string \"...\"]:2: broken every frame");
    EXPECT_TRUE(StartsWith(entries[3], "Info: ") && Contains(entries[3], "something else")) << entries[3];
    EXPECT_TRUE(StartsWith(entries[4], "Error: Lua error: ") && Contains(entries[4], "something else") &&
                Contains(entries[4], "stack traceback:"))
        << entries[4];
}

// Two broken handlers failing in turn every frame are both collapsed, each with its own count.
TEST_F(ScriptErrorRepeatTest, ErrorsTakingTurnsAreEachCounted) {
    for (int frame = 0; frame < 100; ++frame)
        Frame({"Broken", "AlsoBroken"});

    const std::vector<std::string> entries = NewEntries();
    EXPECT_EQ(With(entries, "Error: Lua error: ").size(), 2u) << testing::PrintToString(entries);
    EXPECT_EQ(Counts(entries, "broken every frame"), (std::vector<int>{63}));
    EXPECT_EQ(Counts(entries, "also broken"), (std::vector<int>{63}));
    PelorinEngine::GetScriptErrorRepeats().Flush();
    EXPECT_EQ(Counts(NewEntries(), "broken every frame"), (std::vector<int>{63, 36}));
    EXPECT_EQ(Counts(NewEntries(), "also broken"), (std::vector<int>{63, 36}));
}

// A chunk that fails every time prints its message twice only the first time.
TEST_F(ScriptErrorRepeatTest, ARepeatedFailingChunkIsCountedToo) {
    for (int frame = 0; frame < 3; ++frame) {
        Scripts().DoString("error('chunk fails')");
        clock_.SleepMs(kFrameMs);
    }
    PelorinEngine::GetScriptErrorRepeats().Flush();
    const std::vector<std::string> entries = NewEntries();
    ASSERT_EQ(entries.size(), 4u) << testing::PrintToString(entries);
    EXPECT_TRUE(StartsWith(entries[0], "Info: ") && entries[1] == entries[0]) << entries[1];
    EXPECT_TRUE(StartsWith(entries[2], "Error: Lua error: ")) << entries[2];
    EXPECT_TRUE(StartsWith(entries[3], "Error: Script error repeated 2 more times: ")) << entries[3];
}

// A message too long for one line is named by its beginning in the count.
TEST_F(ScriptErrorRepeatTest, TheCountNamesALongMessageByItsFirstLine) {
    Scripts().DoString("function Long() error(string.rep('x', 300) .. '\\nsecond line', 0) end");
    Frame({"Long"});
    Frame({"Long"});
    PelorinEngine::GetScriptErrorRepeats().Flush();
    const std::vector<std::string> entries = NewEntries();
    ASSERT_EQ(entries.size(), 3u) << testing::PrintToString(entries);
    EXPECT_EQ(entries[2], "Error: Script error repeated 1 more time: " + std::string(160, 'x') + "...");
}

} // namespace
