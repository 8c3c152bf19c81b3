// The check box on a recording backend: which image each state shows and in which colours
// (the on image faded by the screen opacity, the off image never), the image's own colours
// afterwards, and the toggle at the end of a press depending on where the pointer is.
#include "ControlImageTestSupport.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/GUI/CheckBox.h"

using namespace controltest;
using PelorinEngine::CCheckBox;
using PelorinEngine::CEntity;

namespace {

// The on picture is 16 pixels wide, the off picture 24: the source rectangle tells them apart.
class CheckBoxTest : public ControlImageFixture {
protected:
    CheckBoxTest() : ControlImageFixture({{"On.bmp", 16, 16}, {"Off.bmp", 24, 16}}) {}
};

TEST_F(CheckBoxTest, ImageAndColoursForEachState) {
    constexpr uint32_t kOn = 0xC8102030, kOff = 0x80405060;
    const struct {
        const char* name;
        int state;
        bool on, off;
        uint32_t colour;  // 0: nothing drawn
        float sourceWidth;
    } cases[] = {
        {"checked", 1, true, true, 0x64102030, 16},
        {"any other value is checked", -7, true, true, 0x64102030, 16},
        {"unchecked", 0, true, true, kOff, 24},
        {"checked without an on image", 1, false, true, kOff, 24},
        {"unchecked without an off image", 0, true, false, 0, 0},
        {"checked, only an on image", 1, true, false, 0x64102030, 16},
        {"no images", 1, false, false, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CEntity parent;
        parent.SetOpacity(0.5f);
        CCheckBox box;
        box.AttachTo(&parent);
        box.SetRect(40, 30, 100, 50);
        if (k.on) {
            box.SetOnTexture("On.bmp");
            box.GetOnImage()->SetColor(kOn);
            box.GetOnImage()->SetColor(0x11223344, 2);
        }
        if (k.off) {
            box.SetOffTexture("Off.bmp");
            box.GetOffImage()->SetColor(kOff);
        }
        box.SetState(k.state);
        EXPECT_EQ(box.GetState(), k.state);

        const std::vector<Drawn> q = Draw([&] { box.Render(); });
        if (k.colour == 0) {
            EXPECT_TRUE(q.empty());
            continue;
        }
        ASSERT_EQ(q.size(), 1u);
        // Stretched over the rectangle, whatever the picture's size.
        EXPECT_EQ(q[0].Left(), 40.0f);
        EXPECT_EQ(q[0].Top(), 30.0f);
        EXPECT_EQ(q[0].Width(), 100.0f);
        EXPECT_EQ(q[0].Height(), 50.0f);
        EXPECT_TRUE(q[0].Colour(k.colour));
        const auto* drawn = k.sourceWidth == 16 ? box.GetOnImage() : box.GetOffImage();
        EXPECT_FLOAT_EQ(q[0].quad.v[1].tx, k.sourceWidth / drawn->GetTexWidth());
        if (k.on) {
            EXPECT_EQ(box.GetOnImage()->GetColor(0), kOn);
            EXPECT_EQ(box.GetOnImage()->GetColor(2), 0x11223344u);
        }
    }
}

TEST_F(CheckBoxTest, EndOfAPressTogglesOnlyWithThePointerInside) {
    const struct {
        int state;
        bool pressed;
        float x, y;
        int after;
    } cases[] = {
        {0, false, 50, 40, 1},
        {1, false, 50, 40, 0},
        {7, false, 50, 40, 0},
        {0, false, 140, 80, 1},  // the corner counts as inside
        {0, false, 140.5f, 80, 0},
        {1, false, 10, 10, 1},
        {0, true, 50, 40, 0},
        {1, true, 50, 40, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << k.state << (k.pressed ? " press" : " release") << " at "
                                          << k.x << "," << k.y);
        CCheckBox box;
        box.SetRect(40, 30, 100, 50);
        box.SetState(k.state);
        const PointerAt pointer(k.x, k.y);
        box.OnLeftButton(k.pressed);
        EXPECT_EQ(box.GetState(), k.after);
    }
}

} // namespace
