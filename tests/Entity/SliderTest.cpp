// The slider on a recording backend: the value a drag gives for each pointer position
// (also on a track no longer than the knob), what a drag shows and commits, the draw order
// and colours of its four images, the clip of the fill and when the fill is skipped, the
// numbers frame for each value, and numbers textures refused or missing.
#include "ControlImageTestSupport.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/GUI/Slider.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace controltest;
using PelorinEngine::CAnimation;
using PelorinEngine::CEntity;
using PelorinEngine::CSlider;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Background 40 × 8 (stretched), fill 200 × 16, knob 6 × 30, numbers 5 × 2 frames of 10 × 12.
class SliderTest : public ControlImageFixture {
protected:
    SliderTest()
        : ControlImageFixture({{"Back.bmp", 40, 8}, {"Fill.bmp", 200, 16}, {"Knob.bmp", 6, 30}, {"Numbers.bmp", 50, 24}}) {}

    // The track of the notes' examples: (100, 10), 205 × 20, knob 5.
    static void Dress(CSlider& s) {
        s.SetRect(100, 10, 205, 20);
        s.SetBackgroundTexture("Back.bmp");
        s.SetFillTexture("Fill.bmp");
        s.SetKnobTexture("Knob.bmp");
        ASSERT_TRUE(s.SetNumbersTexture("Numbers.bmp", 10, 12));
    }
};

TEST_F(SliderTest, DragValueForEachPointerPosition) {
    const struct {
        float rectW;
        int knob;
        float x;
        float value;
    } cases[] = {
        {205, 5, 100, 0},
        {205, 5, 102.5f, 0},
        {205, 5, 150, 0.2375f},
        {205, 5, 202.5f, 0.5f},
        {205, 5, 302.5f, 1},
        {205, 5, 400, 1},
        {205, 5, -1e30f, 0},
        {205, 5, kNaN, 0},
        {200, 0, 150, 0.25f},
        // A track no longer than the knob holds 0 wherever the pointer is.
        {205, 205, 300, 0},
        {205, 205, 0, 0},
        {205, 300, 400, 0},
        {0, 0, 400, 0},
    };
    for (const bool continuous : {false, true}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(::testing::Message() << (continuous ? "continuous" : "not continuous") << ", w " << k.rectW
                                              << " knob " << k.knob << " pointer " << k.x);
            CSlider s;
            s.SetRect(100, 10, k.rectW, 20);
            s.SetKnobSize(k.knob);
            s.SetContinuous(continuous);
            s.SetValue(0.75f);
            const PointerAt pointer(k.x, 500);
            s.OnLeftButton(true);
            EXPECT_TRUE(s.IsDragging());
            EXPECT_EQ(s.GetDragValue(), 0.75f);
            s.Update(0.25f);
            EXPECT_EQ(s.GetDragValue(), k.value);
            EXPECT_EQ(s.GetDisplayedValue(), k.value);
            EXPECT_EQ(s.GetValue(), continuous ? k.value : 0.75f);
            EXPECT_TRUE(std::isfinite(s.GetKnobPosition().x));
            s.OnLeftButton(false);
            EXPECT_FALSE(s.IsDragging());
            EXPECT_EQ(s.GetValue(), k.value);
            // Not dragging: the pointer moves nothing.
            PointerAt::Move(250, 500);
            s.Update(0.25f);
            EXPECT_EQ(s.GetValue(), k.value);
        }
    }
}

TEST_F(SliderTest, KnobFollowsTheDisplayedValue) {
    CSlider s;
    s.SetRect(100, 10, 205, 20);
    const struct {
        float value;
        float x;
    } cases[] = {{0, 102.5f}, {0.5f, 202.5f}, {1, 302.5f}, {1.5f, 402.5f}, {-1, -97.5f}};
    for (const auto& k : cases) {
        s.SetValue(k.value);
        EXPECT_EQ(s.GetValue(), k.value);
        EXPECT_EQ(s.GetKnobPosition().x, k.x) << k.value;
        EXPECT_EQ(s.GetKnobPosition().y, 20.0f) << k.value;
    }
    // A drag that is not continuous shows the dragged value, the committed one stays.
    s.SetValue(0.25f);
    s.SetContinuous(false);
    const PointerAt pointer(302.5f, 0);
    s.OnLeftButton(true);
    s.Update(0);
    EXPECT_EQ(s.GetValue(), 0.25f);
    EXPECT_EQ(s.GetKnobPosition().x, 302.5f);
}

TEST_F(SliderTest, DrawsBackgroundFillKnobAndNumbersInOrder) {
    CEntity parent;
    parent.SetOpacity(0.5f);
    CSlider s;
    s.AttachTo(&parent);
    Dress(s);
    s.SetValue(0.5f);
    s.GetBackgroundImage()->SetColor(0x80102030);
    s.GetFillImage()->SetColor(0xFF405060);
    s.GetKnobImage()->SetColor(0xC8708090);
    s.GetNumbersAnimation()->SetColor(0xFFA0B0C0);
    s.GetNumbersAnimation()->SetColor(0x01020304, 3);

    // The background stretched over the rectangle in its own colours; the fill centred on
    // the rectangle and cut at the knob; the knob at (202.5, 20), the numbers over it. The
    // last three faded by the parent's opacity.
    const struct {
        const char* what;
        float left, top, width;
        uint32_t colour;
        host::GpuRect clip;  // width 0: the whole screen
    } expected[] = {
        {"background", 100, 10, 205, 0x80102030, {}},
        {"fill", 102.5f, 12, 200, 0x7F405060, {100, 10, 102, 20}},
        {"knob", 199.5f, 5, 6, 0x64708090, {}},
        {"numbers", 197.5f, 14, 10, 0x7FA0B0C0, {}},
    };
    const std::vector<Drawn> q = Draw([&] { s.Render(); });
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].Height(), 20.0f);
    for (size_t i = 0; i < q.size(); ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.what);
        EXPECT_EQ(q[i].Left(), e.left);
        EXPECT_EQ(q[i].Top(), e.top);
        EXPECT_EQ(q[i].Width(), e.width);
        EXPECT_TRUE(q[i].Colour(e.colour));
        if (e.clip.width == 0) {
            EXPECT_TRUE(IsWholeScreen(q[i].clip));
            continue;
        }
        EXPECT_EQ(q[i].clip.x, e.clip.x);
        EXPECT_EQ(q[i].clip.y, e.clip.y);
        EXPECT_EQ(q[i].clip.width, e.clip.width);
        EXPECT_EQ(q[i].clip.height, e.clip.height);
    }

    // The images keep their own colours.
    EXPECT_EQ(s.GetFillImage()->GetColor(0), 0xFF405060u);
    EXPECT_EQ(s.GetKnobImage()->GetColor(2), 0xC8708090u);
    EXPECT_EQ(s.GetNumbersAnimation()->GetColor(0), 0xFFA0B0C0u);
    EXPECT_EQ(s.GetNumbersAnimation()->GetColor(3), 0x01020304u);

    // Whatever is drawn next is not clipped.
    const std::vector<Drawn> after = Draw([&] { s.GetFillImage()->Render(0, 0); });
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(IsWholeScreen(after[0].clip));
}

TEST_F(SliderTest, FillClipEndsAtTheKnobAndAnEmptyOneIsSkipped) {
    const struct {
        float value;
        int knob;
        int clipWidth;  // 0: no fill drawn
    } cases[] = {
        {0.5f, 5, 102},
        {1, 5, 202},
        {1.5f, 5, 302},
        {0, 5, 2},
        {1e30f, 5, 100000000},
        // trunc(0.5): the platform would read width 0 as the whole screen.
        {0, 1, 0},
        {0, 0, 0},
        {-1, 5, 0},
        {kNaN, 5, 0},
        {-kInf, 5, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << k.value << ", knob " << k.knob);
        CSlider s;
        s.SetRect(100, 10, 205, 20);
        s.SetFillTexture("Fill.bmp");
        s.SetKnobSize(k.knob);
        s.SetValue(k.value);
        const std::vector<Drawn> q = Draw([&] { s.Render(); });
        if (k.clipWidth == 0) {
            EXPECT_TRUE(q.empty());
            continue;
        }
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].clip.x, 100);
        EXPECT_EQ(q[0].clip.y, 10);
        EXPECT_EQ(q[0].clip.width, std::min(k.clipWidth, backend_->backBufferWidth - 100));
        EXPECT_EQ(q[0].clip.height, 20);
    }
}

TEST_F(SliderTest, NumbersFrameForEachValue) {
    const struct {
        float value;
        int frame;
    } cases[] = {
        {0, 0}, {0.05f, 1}, {0.12f, 2}, {0.5f, 5}, {0.99f, 9}, {1, 9}, {1.5f, 9},
        {-0.5f, 0}, {kNaN, 0}, {kInf, 9}, {1e30f, 9}, {1e-30f, 1},
    };
    CSlider s;
    Dress(s);
    CAnimation& numbers = *s.GetNumbersAnimation();
    ASSERT_EQ(numbers.GetFrames(), 10);
    EXPECT_EQ(numbers.GetHotX(), 5.0f);
    EXPECT_EQ(numbers.GetHotY(), 6.0f);
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "value " << k.value);
        s.SetValue(k.value);
        const std::vector<Drawn> q = Draw([&] { s.Render(); });
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(numbers.GetFrame(), k.frame);
        // Five frames to a row of the 50-pixel picture.
        const host::GpuVertex& corner = q.back().quad.v[0];
        EXPECT_FLOAT_EQ(corner.tx, 10.0f * static_cast<float>(k.frame % 5) / numbers.GetTexWidth());
        EXPECT_FLOAT_EQ(corner.ty, 12.0f * static_cast<float>(k.frame / 5) / numbers.GetTexHeight());
    }
    // While a drag that is not continuous goes on, the frame shows the dragged value.
    s.SetValue(0);
    s.SetContinuous(false);
    const PointerAt pointer(202.5f, 0);
    s.OnLeftButton(true);
    s.Update(0);
    Draw([&] { s.Render(); });
    EXPECT_EQ(numbers.GetFrame(), 5);
}

TEST_F(SliderTest, NumbersTexturesRefusedOrMissing) {
    CSlider s;
    s.SetRect(100, 10, 205, 20);
    const struct {
        int w, h;
    } refused[] = {{0, 12}, {10, 0}, {-3, 12}, {10, -1}};
    for (const auto& k : refused) {
        SCOPED_TRACE(::testing::Message() << k.w << " x " << k.h);
        bool accepted = true;
        const std::vector<std::string> entries = Logged([&] { accepted = s.SetNumbersTexture("Numbers.bmp", k.w, k.h); });
        EXPECT_FALSE(accepted);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].rfind("Warning: ", 0), 0u) << entries[0];
        EXPECT_EQ(s.GetNumbersAnimation(), nullptr);
    }
    // A refusal keeps the animation set before.
    ASSERT_TRUE(s.SetNumbersTexture("Numbers.bmp", 10, 12));
    const std::weak_ptr<CAnimation> first = s.GetNumbersAnimation();
    EXPECT_FALSE(s.SetNumbersTexture("Numbers.bmp", 0, 0));
    EXPECT_EQ(s.GetNumbersAnimation(), first.lock());
    // Setting another frees the first.
    ASSERT_TRUE(s.SetNumbersTexture("Numbers.bmp", 5, 6));
    EXPECT_TRUE(first.expired());

    // Pictures that do not exist give images without a size: every value draws.
    s.SetBackgroundTexture("Missing.bmp");
    s.SetFillTexture("Missing.bmp");
    s.SetKnobTexture("Missing.bmp");
    ASSERT_TRUE(s.SetNumbersTexture("Missing.bmp", 10, 12));
    for (const float value : {0.0f, 0.05f, 0.5f, 1.0f, 7.0f}) {
        s.SetValue(value);
        const std::vector<Drawn> q = Draw([&] { s.Render(); });
        EXPECT_EQ(q.size(), 4u) << value;
    }
}

TEST_F(SliderTest, WithoutImagesNothingIsDrawn) {
    CSlider s;
    s.SetRect(100, 10, 205, 20);
    s.SetValue(0.5f);
    EXPECT_TRUE(Draw([&] { s.Render(); }).empty());
    EXPECT_EQ(s.GetNumbersAnimation(), nullptr);
}

} // namespace
