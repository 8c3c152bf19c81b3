// What a text entity puts on the screen, read back from the offscreen frame: alignment,
// wrapping in a box, colour tags and opacity, rotation and clipping. Glyphs of the fixture
// font are 8 × 16 white boxes advancing 10.
#include "Entity/TextEntityTestSupport.h"
#include "support/Pixels.h"

#include "EntityManager/Entity/GUI/TextEntity.h"
#include "platform/ResourceFiles.h"
#include "platform/pgeSprite.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::CResourceManager;
using PelorinEngine::CTextEntity;
using testsupport::Image;
using testsupport::kBlack;
using testsupport::kRed;
using testsupport::kWhite;
using testsupport::Rgb;

namespace {

// Renders real frames and compares single pixels with the colours expected there. Each case hangs
// a text under a parent at (300, 200), applies its own settings, draws one frame and probes it at
// absolute screen positions. A white square drawn after the text in the same frame shows whether
// the text left a clip or a view behind.
constexpr float kHalfPi = 1.57079632679489661923f;

class TextEntityPixelTest : public pgetest::PgeFixture {
protected:
    // The application folder and the font file are in place, and the screen size is set, before
    // Initiate() starts the engine. The probes rely on that 1024 × 768 screen.
    void SetUp() override {
        PgeFixture::SetUp();
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        fontName_ = texttest::WriteFixtureFont(dir_);
        pge_->System_SetStateInt(PGE_SCREENWIDTH, 1024);
        pge_->System_SetStateInt(PGE_SCREENHEIGHT, 768);
        Initiate();
    }
    void TearDown() override {
        CResourceManager::GetInstance().ForgetFontsForTests();
        PgeFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // One frame on black: the text, then a white 10 × 10 square at (500, 500).
    Image Frame(CTextEntity& text) {
        pgeSprite square(0, 0, 0, 10, 10);
        Image image;
        EXPECT_TRUE(pge_->Gfx_BeginScene());
        pge_->Gfx_Clear(0xFF000000);
        text.Render();
        // Drawn after the text on purpose: it goes through whatever clip and view the text left.
        square.Render(500, 500);
        pge_->Gfx_EndScene();
        EXPECT_TRUE(impl_->ReadBackBuffer(image.width, image.height, image.bgra));
        return image;
    }

    pgetest::TempDir dir_;
    std::string fontName_;
};

TEST_F(TextEntityPixelTest, TheTextIsDrawnWhereAndHowItBelongs) {
    struct Probe {
        int x, y;
        Rgb colour;
    };
    const struct {
        const char* name;
        std::string text;
        std::function<void(CEntity& parent, CTextEntity& text)> setUp;
        std::vector<Probe> probes;
    } cases[] = {
        {"centred on the position", "ab", [](CEntity&, CTextEntity&) {},
         {{294, 198, kWhite}, {299, 198, kBlack}, {304, 198, kWhite}, {294, 188, kBlack}, {310, 198, kBlack}}},
        {"wrapped in a centred box: two lines of three centred on x", "aaa aaa",
         [](CEntity&, CTextEntity& t) { t.SetBorderSize(50, 50); },
         {{289, 198, kWhite}, {309, 198, kWhite}, {289, 218, kWhite}, {269, 198, kBlack}, {319, 198, kBlack}}},
        {"a colour tag", "a<color:FF0000>a",
         [](CEntity&, CTextEntity& t) { t.SetTextAlignment(PGETEXT_LEFT); },
         {{304, 198, kWhite}, {314, 198, kRed}, {324, 198, kBlack}}},
        {"half opacity", "a",
         [](CEntity& parent, CTextEntity& t) {
             parent.SetOpacity(0.5f);
             t.SetColor(0xFF00FF00);
         },
         {{299, 198, Rgb{0, 127, 0}}}},
        {"turned a quarter about the position", "a",
         [](CEntity& parent, CTextEntity& t) {
             // The unturned glyph covers x 0..8 and y -10..6 around the position. A quarter turn
             // maps (x, y) to (-y, x), giving x 294..310 and y 200..208: the box now lies on its
             // side.
             parent.SetAngle(kHalfPi);
             t.SetTextAlignment(PGETEXT_LEFT);
         },
         {{302, 204, kWhite}, {296, 204, kWhite}, {302, 196, kBlack}, {312, 204, kBlack}}},
        {"clipped to x 295..305", "ab",
         [](CEntity&, CTextEntity& t) { t.EnableClipping(-5, -20, 10, 40); },
         {{296, 198, kWhite}, {293, 198, kBlack}, {302, 198, kWhite}, {306, 198, kBlack}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEntity parent;
        parent.SetXY(300, 200);
        CTextEntity text("t");
        text.SetFont(fontName_);
        text.AttachTo(&parent);
        text.SetText(c.text);
        // Runs after the parent is placed and the text attached, because EnableClipping fixes its
        // rectangle from the parent's position at the time of the call.
        c.setUp(parent, text);
        const Image image = Frame(text);
        ASSERT_EQ(image.width, 1024);
        for (const Probe& p : c.probes)
            EXPECT_EQ(image.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
        // This is the middle of the square. It lies outside the clip of the last case, so a clip
        // still active would leave it black.
        EXPECT_EQ(image.At(505, 505), kWhite) << "no clip or view left behind";
    }
}

} // namespace
