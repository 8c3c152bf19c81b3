// Animations: the frame grid, the play modes, timing and degenerate settings.
#include "PgeTestSupport.h"
#include "support/RecordingBackend.h"

#include "platform/pgeAnimation.h"

#include <limits>
#include <memory>
#include <vector>

namespace {

// Textures need a device; a recording backend stands in for the GPU.
class AnimationTest : public pgetest::RecordingFixture {
protected:
    // The top-left texel of the shown frame (coordinates times the surface size).
    static void ExpectFrameAt(const pgeAnimation& anim, float x, float y) {
        // The tolerance takes up the rounding of the division and multiplication. On a flipped
        // animation this vertex holds another corner of the frame, so the flip test reads the quad
        // directly.
        const pgeVertex& v = anim.GetQuad().v[0];
        EXPECT_NEAR(v.tx * anim.GetTexWidth(), x, 1e-3f);
        EXPECT_NEAR(v.ty * anim.GetTexHeight(), y, 1e-3f);
    }
};

TEST_F(AnimationTest, ConstructionDefaults) {
    const pgeTexture tex = pge_->Texture_Create(240, 120);
    pgeAnimation anim(tex, 8, 10, 0, 0, 60, 60);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(anim.GetMode(), pgeAnimation::FORWARD | pgeAnimation::LOOP);
    EXPECT_EQ(anim.GetFrames(), 8);
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_EQ(anim.GetOrigWidth(), 240);
    EXPECT_FLOAT_EQ(anim.GetSpeed(), 10.0f);
    EXPECT_EQ(anim.GetBlendMode(), 2);
    // Not playing: time does not move it.
    anim.Update(5);
    // Five seconds at 10 frames per second would have been 50 steps, which is frame 2 of 8, so a
    // running clock would show here.
    EXPECT_EQ(anim.GetFrame(), 0);
}

TEST_F(AnimationTest, FramesWrapIntoRowsAtTheImageWidth) {
    const pgeTexture tex = pge_->Texture_Create(240, 720);
    ASSERT_NE(tex, 0u);
    // 240 / 60 gives 4 columns, so 48 frames fill 12 rows. Frame 47 is column 3, row 11, at 180,
    // 660. Numbers outside the range wrap both ways: 48 becomes 0, while -1 and -49 become 47,
    // which a bare % would not give for negative numbers.
    pgeAnimation anim(tex, 48, 10, 0, 0, 60, 60);
    struct Case {
        int frame;
        float x, y;
    } cases[] = {{0, 0, 0}, {3, 180, 0}, {4, 0, 60}, {5, 60, 60}, {11, 180, 120}, {47, 180, 660},
                 {48, 0, 0}, {-1, 180, 660}, {-49, 180, 660}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        anim.SetFrame(c.frame);
        ExpectFrameAt(anim, c.x, c.y);
        EXPECT_GE(anim.GetFrame(), 0);
        EXPECT_LT(anim.GetFrame(), 48);
    }
    // The other corners follow the frame.
    anim.SetFrame(5);
    // Vertex 2 is the corner opposite vertex 0. Frame 5 starts at 60, 60 and is 60 texels wide and
    // high, so it ends at 120, 120.
    EXPECT_NEAR(anim.GetQuad().v[2].tx * 240, 120, 1e-3f);
    EXPECT_NEAR(anim.GetQuad().v[2].ty * 720, 120, 1e-3f);
}

TEST_F(AnimationTest, FramesWiderThanTheImageRunDownwards) {
    const pgeTexture tex = pge_->Texture_Create(240, 240);
    pgeAnimation anim(tex, 4, 10, 0, 0, 300, 60);
    // 240 / 300 leaves no whole column, so the grid must fall back to one column instead of
    // dividing by zero. Frame 2 then lies at 2 × 60 = 120 down.
    anim.SetFrame(2);
    ExpectFrameAt(anim, 0, 120);
}

TEST_F(AnimationTest, GridStartsAtTheRectangleOrigin) {
    const pgeTexture tex = pge_->Texture_Create(256, 256);
    pgeAnimation anim(tex, 8, 10, 16, 32, 64, 32);
    anim.SetFrame(1);
    ExpectFrameAt(anim, 80, 32);
    float x, y, w, h;
    // Asks for the rectangle while frame 1 is shown: the answer is the origin of the grid, 16, and
    // not that of the current frame, 80.
    anim.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 16.0f);
    EXPECT_EQ(y, 32.0f);
}

TEST_F(AnimationTest, ModesStepThroughFrames) {
    const pgeTexture tex = pge_->Texture_Create(64, 16);
    // In the mode number 1 means reverse, 2 ping-pong and 4 loop, and they add up. Ping-pong shows
    // the end frame once before turning back. The lists that do not loop repeat their last frame
    // to show that it stays.
    struct Case {
        int mode;
        std::vector<int> frames;  // after Play, then after each Update(1)
        bool playingAtEnd;
    } cases[] = {
        {0, {0, 1, 2, 3, 3, 3}, false},
        {1, {3, 2, 1, 0, 0, 0}, false},
        {2, {0, 1, 2, 3, 2, 1, 0, 0, 0}, false},
        {3, {3, 2, 1, 0, 1, 2, 3, 3, 3}, false},
        {4, {0, 1, 2, 3, 0, 1}, true},
        {5, {3, 2, 1, 0, 3}, true},
        {6, {0, 1, 2, 3, 2, 1, 0, 1, 2}, true},
        {7, {3, 2, 1, 0, 1, 2, 3, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        pgeAnimation anim(tex, 4, 1, 0, 0, 16, 16);
        anim.SetMode(c.mode);
        anim.Play();
        // The first update after Play moves nothing, so it is spent here with no time. At speed 1
        // each later Update(1) is then exactly one frame.
        anim.Update(0);
        std::vector<int> seen{anim.GetFrame()};
        for (size_t i = 1; i < c.frames.size(); ++i) {
            anim.Update(1);
            seen.push_back(anim.GetFrame());
        }
        EXPECT_EQ(seen, c.frames);
        EXPECT_EQ(anim.IsPlaying(), c.playingAtEnd);
        EXPECT_EQ(anim.GetMode(), c.mode);
    }
}

TEST_F(AnimationTest, FirstUpdateAfterPlayOnlyStartsTheClock) {
    const pgeTexture tex = pge_->Texture_Create(64, 16);
    pgeAnimation anim(tex, 4, 1, 0, 0, 16, 16);
    anim.Play();
    anim.Update(10);
    EXPECT_EQ(anim.GetFrame(), 0);
    // 2.5 frame times move two frames and leave 0.5, which the next half second completes to a
    // third.
    anim.Update(2.5f);  // several frames in one update, the rest kept
    EXPECT_EQ(anim.GetFrame(), 2);
    anim.Update(0.5f);
    EXPECT_EQ(anim.GetFrame(), 3);

    // A stopped animation keeps its frame; Resume continues without restarting the clock.
    anim.Stop();
    anim.Update(1);
    EXPECT_EQ(anim.GetFrame(), 3);
    // The second spent while stopped must not count, and the first update after Resume must.
    // Together they give one step from frame 3, which loops to 0; counting both seconds would give
    // 1.
    anim.Resume();
    anim.Update(1);
    EXPECT_EQ(anim.GetFrame(), 0);
}

TEST_F(AnimationTest, SetModeRestartsTheDirectionButNotPlayback) {
    const pgeTexture tex = pge_->Texture_Create(64, 16);
    pgeAnimation anim(tex, 4, 1, 0, 0, 16, 16);
    anim.SetFrame(2);
    anim.SetMode(pgeAnimation::REVERSE);
    // Setting the mode moves the animation from frame 2 to the frame where reverse play starts,
    // the last one.
    EXPECT_EQ(anim.GetFrame(), 3);
    EXPECT_FALSE(anim.IsPlaying());
    // A plain Rewind goes to frame 0 even in reverse mode; with true it goes to the mode's own
    // starting frame, here 3.
    anim.Rewind();
    EXPECT_EQ(anim.GetFrame(), 0);
    anim.Rewind(true);
    EXPECT_EQ(anim.GetFrame(), 3);
}

TEST_F(AnimationTest, DegenerateSettingsNeverHangOrCrash) {
    const pgeTexture tex = pge_->Texture_Create(64, 16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    pgeAnimation none(tex, 0, 1, 0, 0, 16, 16);
    // A count of zero or less is raised to one, so wrapping a frame number never divides by zero
    // and any number gives frame 0.
    EXPECT_EQ(none.GetFrames(), 1);
    none.SetFrame(5);
    EXPECT_EQ(none.GetFrame(), 0);
    none.SetFrames(-3);
    EXPECT_EQ(none.GetFrames(), 1);
    none.Play();
    none.Update(0);
    none.Update(3);
    EXPECT_EQ(none.GetFrame(), 0);

    // Sub-texel width: one frame at the rectangle's origin.
    pgeAnimation thin(tex, 4, 1, 8, 4, 0, 16);
    thin.SetFrame(3);
    // With no width there is no grid, so frame 3 stays at the origin and does not move down by
    // rows of 16 either.
    ExpectFrameAt(thin, 8, 4);

    // None of these speeds has a usable frame time, so the animation must stand still however much
    // time passes.
    for (float fps : {0.0f, -1.0f, nan}) {
        SCOPED_TRACE(fps);
        pgeAnimation anim(tex, 4, 1, 0, 0, 16, 16);
        anim.SetSpeed(fps);
        anim.Play();
        anim.Update(0);
        anim.Update(1);
        anim.Update(100);
        EXPECT_EQ(anim.GetFrame(), 0);
    }

    // Huge and non-finite steps finish and leave the animation usable.
    pgeAnimation loop(tex, 4, 60, 0, 0, 16, 16);
    loop.Play();
    loop.Update(0);
    loop.Update(inf);
    loop.Update(nan);
    // Infinite and NaN steps must be dropped before they reach the stored time, because a sum that
    // has become non-finite would never recover.
    EXPECT_EQ(loop.GetFrame(), 0);
    // At 60 frames per second this is 6e10 frame times, too many to step through one by one or to
    // count in a 32-bit int.
    loop.Update(1e9f);
    EXPECT_TRUE(loop.IsPlaying());
    EXPECT_GE(loop.GetFrame(), 0);
    EXPECT_LT(loop.GetFrame(), 4);
    // The clock still runs: a frame time or two moves the frame on.
    const int before = loop.GetFrame();
    // Two tries are allowed because the time left over and the rounding of 1/60 can put the first
    // step just short of a whole frame.
    for (int i = 0; i < 2 && loop.GetFrame() == before; ++i)
        loop.Update(1.0f / 60.0f);
    EXPECT_NE(loop.GetFrame(), before);

    // 7 is past the quad's corners, and such an index must give 0.
    EXPECT_EQ(loop.GetColor(7), 0u);
}

TEST_F(AnimationTest, HugeStepMatchesTheFrameSequence) {
    const pgeTexture tex = pge_->Texture_Create(64, 16);
    // 1e6 frame times: the ping-pong loop of 4 frames has period 6, 1e6 % 6 = 4.
    pgeAnimation pingPong(tex, 4, 1, 0, 0, 16, 16);
    pingPong.SetMode(pgeAnimation::PINGPONG | pgeAnimation::LOOP);
    pingPong.Play();
    pingPong.Update(0);
    pingPong.Update(1e6f);
    // One period runs 0, 1, 2, 3, 2, 1, and position 4 in it is frame 2.
    EXPECT_EQ(pingPong.GetFrame(), 2);

    pgeAnimation once(tex, 4, 1, 0, 0, 16, 16);
    once.SetMode(pgeAnimation::FORWARD);
    once.Play();
    once.Update(0);
    once.Update(1e6f);
    EXPECT_FALSE(once.IsPlaying());
    EXPECT_EQ(once.GetFrame(), 3);
}

TEST_F(AnimationTest, SetTextureTakesTheNewImageWidth) {
    const pgeTexture wide = pge_->Texture_Create(240, 240);
    const pgeTexture narrow = pge_->Texture_Create(120, 240);
    pgeAnimation anim(wide, 8, 1, 0, 0, 60, 60);
    anim.SetTexture(narrow);
    EXPECT_EQ(anim.GetOrigWidth(), 120);
    anim.SetFrame(2);
    // The narrow image has 120 / 60 = 2 columns, so frame 2 opens the second row. With the old
    // width it would have been at 120, 0.
    ExpectFrameAt(anim, 0, 60);
}

TEST_F(AnimationTest, SetTextureRectReappliesTheCurrentFrame) {
    const pgeTexture tex = pge_->Texture_Create(240, 240);
    pgeAnimation anim(tex, 8, 1, 0, 0, 60, 60);
    anim.SetFrame(5);
    anim.SetTextureRect(0, 120, 60, 60);
    EXPECT_EQ(anim.GetFrame(), 5);
    // Frame 5 is column 1, row 1 of the grid, so moving the origin down to 120 puts it at 60, 120
    // + 60 = 180.
    ExpectFrameAt(anim, 60, 180);
}

TEST_F(AnimationTest, FrameChangesKeepTheFlipAndTheMirroredHotSpot) {
    const pgeTexture tex = pge_->Texture_Create(240, 240);
    pgeAnimation anim(tex, 8, 1, 0, 0, 60, 60);
    anim.SetHotSpot(10, 20);
    anim.SetFlip(true, true, true);
    // The hot spot is mirrored within the frame: 60 - 10 = 50 and 60 - 20 = 40. Several changes in
    // a row show that it is not mirrored again each time, which would switch it back to 10, 20.
    for (int frame : {1, 5, 1}) {
        SCOPED_TRACE(frame);
        anim.SetFrame(frame);
        EXPECT_EQ(anim.GetHotX(), 50.0f);
        EXPECT_EQ(anim.GetHotY(), 40.0f);
    }
    // Frame 1 shows texels 60..120 × 0..60, flipped on both axes.
    const pgeQuad& q = anim.GetQuad();
    EXPECT_NEAR(q.v[0].tx * 240, 120, 1e-3f);
    EXPECT_NEAR(q.v[0].ty * 240, 60, 1e-3f);
    EXPECT_NEAR(q.v[2].tx * 240, 60, 1e-3f);
    EXPECT_NEAR(q.v[2].ty * 240, 0, 1e-3f);
    // Taking the flip away must bring back the hot spot as it was first set.
    anim.SetFlip(false, false, true);
    EXPECT_EQ(anim.GetHotX(), 10.0f);
    EXPECT_EQ(anim.GetHotY(), 20.0f);
}

TEST_F(AnimationTest, CopiesAreIndependent) {
    const pgeTexture tex = pge_->Texture_Create(64, 16);
    pgeAnimation anim(tex, 4, 1, 0, 0, 16, 16);
    pgeAnimation copy(anim);
    // Moving the copy must leave the original on its own frame, though both show the same texture.
    copy.SetFrame(2);
    EXPECT_EQ(anim.GetFrame(), 0);
    EXPECT_EQ(copy.GetFrame(), 2);
}

} // namespace
