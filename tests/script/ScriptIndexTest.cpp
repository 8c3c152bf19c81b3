// Numbers scripts pass as indexes: only whole numbers inside the range pass, whatever their
// size, and the error says what and where.
#include "script/ScriptIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

using PelorinEngine::CheckedScriptIndex;

namespace {

TEST(ScriptIndexTest, OnlyWholeNumbersInsideTheRangePass) {
    EXPECT_EQ(CheckedScriptIndex(0, 3), 0u);
    EXPECT_EQ(CheckedScriptIndex(2, 3), 2u);
    EXPECT_EQ(CheckedScriptIndex(255, 256), 255u);
    for (const double bad : {3.0, -1.0, 1.5, -0.5, std::pow(2.0, 40), std::pow(2.0, 64), 4294967296.0 + 1,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_THROW(CheckedScriptIndex(bad, 3), std::out_of_range) << bad;
    EXPECT_THROW(CheckedScriptIndex(0, 0), std::out_of_range);
}

TEST(ScriptIndexTest, TheErrorNamesTheNumberAndTheRange) {
    const auto message = [](auto check) {
        try {
            check();
        } catch (const std::out_of_range& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { CheckedScriptIndex(3, 3); }), "index 3 outside a list of 3");
    EXPECT_EQ(message([] { CheckedScriptIndex(1099511627776.0, 2); }), "index 1099511627776 outside a list of 2");
    EXPECT_EQ(message([] { CheckedScriptIndex(-1, 256, "key code", "0..255"); }), "key code -1 outside 0..255");
}

} // namespace
