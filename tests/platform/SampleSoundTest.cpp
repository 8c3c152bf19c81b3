// The platform's own sample-sound area: no sound library stands behind it, so switching it
// on only says so, and every operation answers as a switched-off area does.
#include "PgeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pgetest {
namespace {

class SampleSoundTest : public PgeFixture {
protected:
    TempDir dir_;
    LogCapture log_{dir_};
};

TEST_F(SampleSoundTest, SwitchedOffTheAreaIsSilentAndAnswersEmpty) {
    pge_->System_SetStateBool(PGE_USESOUND, false);
    const auto entries = log_.NewEntries([&] { Initiate(); });
    for (const std::string& entry : entries)
        EXPECT_EQ(entry.find("BASS"), std::string::npos) << entry;

    EXPECT_EQ(pge_->Effect_Load("x.wav"), 0u);
    EXPECT_EQ(pge_->Effect_Play(1), 0u);
    EXPECT_EQ(pge_->Music_Load("x.xm"), 0u);
    EXPECT_EQ(pge_->Music_GetAmplify(1), -1);
    EXPECT_EQ(pge_->Music_GetLength(1), -1);
    int order = 7, row = 7;
    EXPECT_FALSE(pge_->Music_GetPos(1, &order, &row));
    EXPECT_EQ(pge_->Stream_Load("x.ogg"), 0u);
    EXPECT_EQ(pge_->Stream_Play(1, true, 100), 0u);
    EXPECT_FALSE(pge_->Channel_IsPlaying(1));
    EXPECT_FALSE(pge_->Channel_IsSliding(1));
    EXPECT_EQ(pge_->Channel_GetLength(1), -1.0f);
    EXPECT_EQ(pge_->Channel_GetPos(1), -1.0f);
}

TEST_F(SampleSoundTest, SwitchedOnItFindsNoLibraryAndThePlatformStillRuns) {
    // On by default: the window's opening looks for the library once.
    const auto initiate = log_.NewEntries([&] { Initiate(); });
    EXPECT_EQ(std::count(initiate.begin(), initiate.end(), "Info: Can't load BASS.DLL"), 1);
    EXPECT_TRUE(pge_->System_GetStateBool(PGE_USESOUND));

    // Switching it on again while the window is open looks again; off says nothing.
    EXPECT_EQ(log_.NewEntries([&] { pge_->System_SetStateBool(PGE_USESOUND, false); }), std::vector<std::string>{});
    EXPECT_EQ(log_.NewEntries([&] { pge_->System_SetStateBool(PGE_USESOUND, true); }),
              std::vector<std::string>{"Info: Can't load BASS.DLL"});
    EXPECT_EQ(log_.NewEntries([&] { pge_->System_SetStateBool(PGE_USESOUND, true); }), std::vector<std::string>{})
        << "on already: nothing changes";

    // The settings are kept although nothing plays them.
    const struct {
        pgeIntState state;
        int value;
    } states[] = {{PGE_SAMPLERATE, 22050}, {PGE_FXVOLUME, 40}, {PGE_MUSVOLUME, 50}, {PGE_STREAMVOLUME, 60}};
    for (const auto& s : states) {
        pge_->System_SetStateInt(s.state, s.value);
        EXPECT_EQ(pge_->System_GetStateInt(s.state), s.value);
    }
    EXPECT_EQ(pge_->Effect_Load("x.wav"), 0u);
}

} // namespace
} // namespace pgetest
