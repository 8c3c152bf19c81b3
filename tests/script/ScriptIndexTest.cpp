// Numbers scripts pass as indexes: only whole numbers inside the range pass, whatever their
// size, and the error says what and where. Whole numbers for logs and int codes never wrap.
#include "script/ScriptIndex.h"
#include "script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

using PelorinEngine::CheckedScriptIndex;
using PelorinEngine::CheckedScriptInteger;
using PelorinEngine::ScriptWholeInt;

namespace {

// The bad values include those that a careless conversion would let through. Cut to 32 bits, 2^40
// becomes 0 and 2^32 + 1 becomes 1, and -0.5 truncates to 0, all valid in a list of 3. NaN makes
// every ordered comparison false, so a check that only looks for "too small" or "too large" would
// miss it.
TEST(ScriptIndexTest, OnlyWholeNumbersInsideTheRangePass) {
    EXPECT_EQ(CheckedScriptIndex(0, 3), 0u);
    EXPECT_EQ(CheckedScriptIndex(2, 3), 2u);
    EXPECT_EQ(CheckedScriptIndex(255, 256), 255u);
    for (const double bad : {3.0, -1.0, 1.5, -0.5, std::pow(2.0, 40), std::pow(2.0, 64), 4294967296.0 + 1,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(CheckedScriptIndex(bad, 3), std::out_of_range) << bad;
    // An empty list has no valid index, not even 0.
    EXPECT_THROW(CheckedScriptIndex(0, 0), std::out_of_range);
}

TEST(ScriptIndexTest, TheErrorNamesTheNumberAndTheRange) {
    // Returns the text of the error that check throws. The fallback makes a call that did not
    // throw show up as a plain mismatch.
    const auto message = [](auto check) {
        try {
            check();
        } catch (const std::out_of_range& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { CheckedScriptIndex(3, 3); }), "index 3 outside a list of 3");
    // 2^40 has to be written out in full, without an exponent or rounding.
    EXPECT_EQ(message([] { CheckedScriptIndex(1099511627776.0, 2); }), "index 1099511627776 outside a list of 2");
    EXPECT_EQ(message([] { CheckedScriptIndex(-1, 256, "key code", "0..255"); }), "key code -1 outside 0..255");
}

TEST(ScriptIndexTest, WholeNumbersKeepTheirValueOrStayOutside) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One number goes through both conversions. CheckedScriptInteger keeps the 64-bit value, while
    // ScriptWholeInt holds at the nearest int limit: 4294967297 becomes 2147483647, where wrapping
    // would give 1. The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an
    // int literal.
    const struct {
        double number;
        std::int64_t exact;  // CheckedScriptInteger
        int held;            // ScriptWholeInt
    } wholes[] = {
        {0, 0, 0},
        {-7, -7, -7},
        {2147483647, 2147483647, 2147483647},
        {4294967296.0, 4294967296, 2147483647},
        {4294967297.0, 4294967297, 2147483647},
        {-4294967295.0, -4294967295, -2147483647 - 1},
        {std::pow(2.0, 53), 9007199254740992, 2147483647},
        {-std::pow(2.0, 63), std::numeric_limits<std::int64_t>::min(), -2147483647 - 1},
    };
    for (const auto& w : wholes) {
        SCOPED_TRACE(w.number);
        EXPECT_EQ(CheckedScriptInteger(w.number, "n"), w.exact);
        EXPECT_EQ(ScriptWholeInt(w.number, "n"), w.held);
    }
    // Infinity is held at the limits here, although CheckedScriptInteger refuses it below.
    EXPECT_EQ(ScriptWholeInt(inf, "n"), std::numeric_limits<int>::max());
    EXPECT_EQ(ScriptWholeInt(-inf, "n"), std::numeric_limits<int>::min());
    // -2^63 is the lowest 64-bit integer and passed above, but 2^63 is one past the highest, so
    // the range is not symmetric.
    for (const double bad : {std::pow(2.0, 63), -std::pow(2.0, 64), inf, -inf})
        EXPECT_THROW(CheckedScriptInteger(bad, "n"), std::out_of_range) << bad;
    for (const double bad : {0.5, -0.5, 1.5, 2147483646.5, nan}) {
        EXPECT_THROW(CheckedScriptInteger(bad, "n"), std::out_of_range) << bad;
        EXPECT_THROW(ScriptWholeInt(bad, "n"), std::out_of_range) << bad;
    }
}

// These tests need a live script state and the log, which the plain TEST cases above do without.
class LogIntTest : public scripttest::ScriptTest {};

// "LogInt" logs any whole number as itself; 2^40 once came out as 0.
TEST_F(LogIntTest, WholeNumbersLogAsThemselvesAndFractionsAreScriptErrors) {
    const struct {
        const char* call;
        const char* entry;
    } cases[] = {
        {"LogInt(2^40)", "Info: Lua: 1099511627776"},
        {"LogInt(2^32 + 1)", "Info: Lua: 4294967297"},
        {"LogInt(-2^53)", "Info: Lua: -9007199254740992"},
        {"LogInt(-2147483648)", "Info: Lua: -2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::size_t before = NewEntries().size();
        Scripts().DoString(c.call);
        const std::vector<std::string> entries = NewEntries();
        ASSERT_EQ(entries.size(), before + 1);
        std::string entry = entries.back();
        if (!entry.empty() && entry.back() == '\n')
            entry.pop_back();
        EXPECT_EQ(entry, c.entry);
    }
    // In Lua 0/0 is NaN and 1/0 is infinity, neither of them a division error, so it is LogInt
    // that has to refuse them.
    for (const char* call : {"LogInt(0.5)", "LogInt(-2.25)", "LogInt(0/0)", "LogInt(1/0)", "LogInt(2^63)"}) {
        SCOPED_TRACE(call);
        const std::size_t before = Errors().size();
        const std::size_t logged = NewEntries().size();
        Scripts().DoString(call);
        ASSERT_EQ(Errors().size(), before + 1);
        EXPECT_TRUE(scripttest::Contains(Errors().back(), "LogInt:")) << Errors().back();
        const std::vector<std::string> entries = NewEntries();
        // Only entries written since this call are searched. Besides the error, no number may have
        // been logged.
        for (std::size_t i = logged; i < entries.size(); ++i)
            EXPECT_FALSE(scripttest::StartsWith(entries[i], "Info: Lua:")) << entries[i];
    }
}

} // namespace
