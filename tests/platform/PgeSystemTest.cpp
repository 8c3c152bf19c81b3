// Instance life cycle, the log hook, error texts and snapshots.
#include "PgeTestSupport.h"

#include "host/gpu/GlBackend.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using pgetest::LogCapture;
using pgetest::ReadFile;
using pgetest::TempDir;
using pgetest::WriteFile;
namespace fs = std::filesystem;

// Uses no fixture, because it counts the references itself and has to begin with none.
TEST(PgeLifetime, ReferencesKeepTheOneInstanceAlive) {
    // An instance left over from another test would make every count below wrong, so the test
    // stops here.
    ASSERT_EQ(PGE_Impl::Instance(), nullptr);
    PGE* first = pgeCreate();
    PGE* second = pgeCreate();
    EXPECT_EQ(first, second);
    // Two marks on the shared state: they must survive the first release and be gone from the
    // instance created after the last one.
    first->System_SetStateString(PGE_TITLE, "Changed");
    first->System_SetStateInt(PGE_SCREENWIDTH, 1024);

    // Two creates need two releases; after this one the second pointer is still valid.
    first->Release();
    ASSERT_EQ(PGE_Impl::Instance(), second);
    EXPECT_STREQ(second->System_GetStateString(PGE_TITLE), "Changed");

    second->Release();
    EXPECT_EQ(PGE_Impl::Instance(), nullptr);

    PGE* fresh = pgeCreate();
    EXPECT_STREQ(fresh->System_GetStateString(PGE_TITLE), "PLN");
    EXPECT_EQ(fresh->System_GetStateInt(PGE_SCREENWIDTH), 800);
    fresh->Release();
    EXPECT_EQ(PGE_Impl::Instance(), nullptr);
}

class PgeLog : public pgetest::PgeFixture {
protected:
    TempDir dir_;
    // Must stay below dir_, from which it is built. Members are destroyed in reverse order, so the
    // capture also goes before its folder.
    LogCapture log_{dir_};
};

TEST_F(PgeLog, LinesAreCutAt255AndArgumentsStayLiteral) {
    pge_->System_Log("%s", std::string(300, 'x').c_str());
    // The argument holds a format mark of its own. Formatting the finished line a second time
    // would look for an argument that was never passed.
    pge_->System_Log("%s", "100%d done");
    pge_->System_Log("%d-%s", 7, "seven");
    const std::string text = log_.Text();
    // The line break right after the 255th letter shows where the cut falls: the limit counts the
    // message, not the prefix, and the line is still ended.
    EXPECT_NE(text.find("\tInfo: " + std::string(255, 'x') + "\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(256, 'x')), std::string::npos);
    EXPECT_NE(text.find("\tInfo: 100%d done\n"), std::string::npos);
    EXPECT_NE(text.find("\tInfo: 7-seven"), std::string::npos);
}

bool Frame() { return true; }

TEST_F(PgeLog, StartRefusesWithoutInitiateOrFrameFunction) {
    // The frame function is set first, so the missing Initiate is the only reason left to refuse.
    // The second half turns this round.
    pge_->System_SetStateFunc(PGE_FRAMEFUNC, Frame);
    EXPECT_FALSE(pge_->System_Start());
    EXPECT_STREQ(pge_->System_GetErrorMessage(), "System_Start: System_Initiate wasn't called");

    pge_->System_SetStateFunc(PGE_FRAMEFUNC, nullptr);
    Initiate();
    EXPECT_FALSE(pge_->System_Start());
    EXPECT_STREQ(pge_->System_GetErrorMessage(), "System_Start: No frame function defined");

    // Each refusal is logged as well as kept as the error message.
    const std::string text = log_.Text();
    EXPECT_NE(text.find("Info: System_Start: System_Initiate wasn't called"), std::string::npos);
    EXPECT_NE(text.find("Info: System_Start: No frame function defined"), std::string::npos);
    EXPECT_NE(text.find("Info: Start init graphic engine."), std::string::npos);
}

TEST_F(PgeLog, LastReleaseShutsTheWindowDown) {
    Initiate();
    pge_->Release();
    // The last reference is gone, so the fixture must not be left with the old pointer.
    pge_ = nullptr;
    EXPECT_EQ(PGE_Impl::Instance(), nullptr);
    const std::string text = log_.Text();
    const auto starting = text.find("Info: Finishing starting.");
    ASSERT_NE(starting, std::string::npos);
    // The search begins where the first line was found, so it passes only if the two lines come in
    // this order.
    EXPECT_NE(text.find("Info: Finishing complete.", starting), std::string::npos);
}

// Shots go beside the executable under the first free number.
class PgeSnapshot : public pgetest::PgeFixture {
protected:
    void SetUp() override {
        // The base class goes first, because the folder is asked of the instance it creates.
        PgeFixture::SetUp();
        folder_ = pge_->Resource_MakePath(nullptr);
        RemoveShots();
    }
    void TearDown() override {
        RemoveShots();
        PgeFixture::TearDown();
    }
    void RemoveShots() {
        // Taking an error code keeps remove from throwing, so a failed removal does not break
        // set-up or tear-down.
        std::error_code ec;
        for (const char* name : {"shot000.bmp", "shot001.bmp", "shot002.bmp", "named.bmp"})
            fs::remove(folder_ / name, ec);
    }
    fs::path folder_;
};

// The frame loop's callbacks for the swapped window below: two frames of one colour.
PGE* g_drawer = nullptr;
int g_frames = 0;
int g_renders = 0;
uint32_t g_colour = 0;

// Returning true ends the loop. Calls 1 and 2 return false and are each followed by a drawing;
// call 3 stops. The count must be set back to 0 before each start.
bool TwoFrames() { return ++g_frames > 2; }

bool DrawColour() {
    // Counted before the scene is opened, so a call is seen even if the scene cannot begin.
    ++g_renders;
    if (g_drawer->Gfx_BeginScene()) {
        g_drawer->Gfx_Clear(g_colour);
        g_drawer->Gfx_EndScene();
    }
    return false;
}

// The B, G, R bytes of a pixel of a 24-bit shot (rows bottom first, padded to 4 bytes).
std::array<uint8_t, 3> ShotPixel(const std::string& shot, int width, int height, int x, int y) {
    // Rounds the row up to a multiple of 4: a width of 5 takes 15 bytes and gives 16. In a shot of
    // 5 x 2, pixel (1, 0) is in the row stored last, at 54 + 1 * 16 + 3 = 73.
    const size_t pitch = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    const size_t at = 54 + static_cast<size_t>(height - 1 - y) * pitch + static_cast<size_t>(x) * 3;
    // A shot that is too short gives three zeros, which fail the colour check instead of reading
    // past the end.
    if (shot.size() < at + 3)
        return {};
    return {static_cast<uint8_t>(shot[at]), static_cast<uint8_t>(shot[at + 1]), static_cast<uint8_t>(shot[at + 2])};
}

// A window whose swap loses the frame is drawn into without a copy; a read between frames
// then draws the frame once more, as a repaint does, and from then on the frame is kept.
TEST_F(PgeSnapshot, BetweenFramesOfASwappedWindowFindsTheLastFrame) {
    host::GlBackend::SimulateSwappedBuffersForTests(true);
    // The switch is static and would carry over into later tests. A destructor turns it off even
    // when a failed ASSERT leaves the function early.
    struct Restore {
        ~Restore() { host::GlBackend::SimulateSwappedBuffersForTests(false); }
    } restore;
    g_drawer = pge_;
    g_frames = g_renders = 0;
    g_colour = 0xFF336699;
    pge_->System_SetStateFunc(PGE_FRAMEFUNC, &TwoFrames);
    pge_->System_SetStateFunc(PGE_RENDERFUNC, &DrawColour);
    Initiate();
    ASSERT_TRUE(pge_->System_Start());
    ASSERT_EQ(g_renders, 2);

    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(impl_->ReadBackBuffer(width, height, bgra));
    ASSERT_EQ(bgra.size(), static_cast<size_t>(width) * height * 4);
    // Checks the first and the last pixel. The colour 0xFF336699 is stored blue first, hence 99,
    // 66, 33.
    for (size_t at : {size_t{0}, bgra.size() - 4}) {
        EXPECT_EQ(bgra[at], 0x99) << at;
        EXPECT_EQ(bgra[at + 1], 0x66) << at;
        EXPECT_EQ(bgra[at + 2], 0x33) << at;
    }
    EXPECT_EQ(g_renders, 3) << "drawn once more for the read";

    // Only the frame count is reset. The drawings run on from 3, so two more frames make 5. The
    // new colour tells this frame from the earlier one.
    g_frames = 0;
    g_colour = 0xFF00FF00;
    ASSERT_TRUE(pge_->System_Start());
    EXPECT_EQ(g_renders, 5);
    pge_->System_Snapshot("named.bmp");
    EXPECT_EQ(g_renders, 5) << "the kept frame needs no second drawing";
    const std::string shot = ReadFile(folder_ / "named.bmp");
    // Opposite corners, at the size the earlier read reported, so a wrong row order or pitch is
    // likelier to show.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, height - 1}})
        EXPECT_EQ(ShotPixel(shot, width, height, x, y), (std::array<uint8_t, 3>{0x00, 0xFF, 0x00})) << x << "," << y;
}

TEST_F(PgeSnapshot, FillsTheFirstGapAndNeverOverwrites) {
    Initiate();
    // Numbers 0 and 2 are taken, so the free one is 1: going on from the highest number would give
    // 3 and fail.
    WriteFile(folder_ / "shot000.bmp", "keep 0");
    WriteFile(folder_ / "shot002.bmp", "keep 2");
    pge_->System_Snapshot();
    EXPECT_EQ(ReadFile(folder_ / "shot000.bmp"), "keep 0");
    EXPECT_EQ(ReadFile(folder_ / "shot002.bmp"), "keep 2");
    const std::string shot = ReadFile(folder_ / "shot001.bmp");
    // Stops here if the file is missing or shorter than its headers.
    ASSERT_GE(shot.size(), 54u);
    EXPECT_EQ(shot.substr(0, 2), "BM");

    // A given name is used as it is, without a number.
    pge_->System_Snapshot("named.bmp");
    EXPECT_EQ(ReadFile(folder_ / "named.bmp").substr(0, 2), "BM");
}

} // namespace
