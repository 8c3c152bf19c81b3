// The process-wide linear congruential generator behind Random_Seed/Int/Float.
#include "PgeTestSupport.h"

#include <climits>

namespace {

using PgeRandom = pgetest::PgeFixture;

TEST_F(PgeRandom, KnownSequenceFromSeedOne) {
    pge_->Random_Seed(1);
    EXPECT_EQ(pge_->Random_Int(0, 99), 79);  // seed 2745024, (2745024 ^ 83) % 100
    EXPECT_EQ(pge_->Random_Int(0, 99), 32);  // seed 3357800067
    pge_->Random_Seed(1);
    EXPECT_EQ(pge_->Random_Int(0, 99), 79);
}

TEST_F(PgeRandom, SeedZeroTakesTheClock) {
    clock_.now = 1;
    pge_->Random_Seed(0);
    EXPECT_EQ(pge_->Random_Int(0, 99), 79);
}

TEST_F(PgeRandom, FloatUsesTopSixteenBitsAndCanReachMax) {
    const float k = static_cast<float>(1.0 / 65535.0);
    pge_->Random_Seed(1);
    EXPECT_EQ(pge_->Random_Float(0.0f, 1.0f), 41.0f * k);
    pge_->Random_Seed(1880880705);  // advances to 0xFFFF0000
    EXPECT_EQ(pge_->Random_Float(0.0f, 1.0f), 1.0f);
    pge_->Random_Seed(1880880705);
    EXPECT_EQ(pge_->Random_Float(-2.0f, 2.0f), 2.0f);
}

// Ranges callers should not pass still answer something sane and use up a draw.
TEST_F(PgeRandom, DegenerateRangesAnswerMinAndAdvanceTheSeed) {
    struct Case {
        int min, max, expected;
    };
    const Case cases[] = {
        {5, 3, 5},
        {7, 7, 7},
        {INT_MAX, INT_MIN, INT_MAX},
        // The full range wraps the modulus to 0: the mixed value is used as it is.
        {INT_MIN, INT_MAX, static_cast<int>(0x80000000u + 2744979u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        pge_->Random_Seed(1);
        EXPECT_EQ(pge_->Random_Int(c.min, c.max), c.expected);
        EXPECT_EQ(pge_->Random_Int(0, 99), 32);
    }
    pge_->Random_Seed(1);
    EXPECT_EQ(pge_->Random_Float(3.0f, 3.0f), 3.0f);
    EXPECT_EQ(pge_->Random_Int(0, 99), 32);
}

// One seed for the whole process: a fresh instance continues the sequence.
TEST_F(PgeRandom, SeedOutlivesTheInstance) {
    pge_->Random_Seed(1);
    pge_->Random_Int(0, 99);
    pge_->Release();
    pge_ = pgeCreate();
    EXPECT_EQ(pge_->Random_Int(0, 99), 32);
}

} // namespace
