// A composition on the real renderer: one element per effector kind, played to a chosen
// time, then drawn and read back where the placement and colour formulas put it.
#include "platform/PgeTestSupport.h"
#include "support/Pixels.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Composition/CompositionSequence.h"
#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"
#include "EntityManager/RenderContext.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "resources/ResourceManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using PelorinEngine::CAnimation;
using PelorinEngine::CAnimationEffectorEx;
using PelorinEngine::CCompositionElement;
using PelorinEngine::CCompositionSequence;
using PelorinEngine::CResourceManager;
using testsupport::Image;
using testsupport::kBlack;
using testsupport::kBlue;
using testsupport::kRed;
using testsupport::Near;
using testsupport::Rgb;

constexpr float kPi = 3.14159265f;

// The context is a member, so SetUp saves the one installed before it and TearDown puts that back;
// the global pointer must not outlast the fixture.
class CompositionPixelTest : public pgetest::PgeFixture {
protected:
    void SetUp() override {
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        // Four 16×16 frames side by side: red, green, blue, white.
        std::vector<uint8_t> bgr;
        // Bytes run blue, green, red, so {0, 0, 255} is red. The frame number is x / 16: column 15
        // still belongs to frame 0 and column 16 starts frame 1.
        const uint8_t frames[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
                bgr.insert(bgr.end(), frames[x / 16], frames[x / 16] + 3);
        ASSERT_TRUE(WriteBmp24(dir_ / "Strip.bmp", 64, 16, bgr));
        PgeFixture::SetUp();
        // The probes are absolute pixels and reach x = 422 and y = 320, so the screen has to be
        // larger than that. The size is set ahead of Initiate.
        pge_->System_SetStateInt(PGE_SCREENWIDTH, 1024);
        pge_->System_SetStateInt(PGE_SCREENHEIGHT, 768);
        Initiate();
        previous_ = PelorinEngine::GetRenderContext();
        PelorinEngine::SetRenderContext(&context_);
    }
    void TearDown() override {
        PelorinEngine::SetRenderContext(previous_);
        PgeFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // Draws one frame and returns its pixels. The context advances first so that elements see a
    // new frame and work out their quads again. The clear to opaque black is what the kBlack
    // probes outside an element rely on. An ASSERT would not compile here because the function
    // returns a value.
    Image Frame(const std::function<void()>& draw) {
        context_.Advance();
        Image image;
        EXPECT_TRUE(pge_->Gfx_BeginScene());
        pge_->Gfx_Clear(0xFF000000);
        draw();
        pge_->Gfx_EndScene();
        EXPECT_TRUE(impl_->ReadBackBuffer(image.width, image.height, image.bgra));
        return image;
    }

    pgetest::TempDir dir_;
    PelorinEngine::CRenderContext context_;
    PelorinEngine::CRenderContext* previous_ = nullptr;
};

struct Probe {
    int x, y;
    Rgb color;
};

TEST_F(CompositionPixelTest, EachEffectorKindPlacesAndColoursTheElement) {
    using Setup = std::function<void(CCompositionElement&, CAnimationEffectorEx&)>;
    // Without a texture the quad shows its plain vertex colour, so edges can be probed without any
    // picture content.
    const auto solid = [](float w, float h) {
        auto animation = std::make_shared<CAnimation>(CResourceManager::TexturePointer(), 1, 0.0f, 0.0f, 0.0f, w, h);
        animation->SetColor(0xFFFF0000);
        return animation;
    };
    const struct Case {
        const char* kind;
        // Null stands for the four-frame strip, which the loop builds.
        std::shared_ptr<CAnimation> animation;
        Setup setup;
        float time;
        std::vector<Probe> probes;
    } cases[] = {
        // From (100, 100) to (300, 200) in a second: a quarter of the way at 0.25.
        {"move", solid(20, 20),
         [](CCompositionElement&, CAnimationEffectorEx& e) {
             // SetKey takes a channel, a time and a value; 1 is x and 2 is y. At 0.25 the centre
             // is (150, 125) and the square covers 140..160 by 115..135, so the probes sit just
             // inside and just outside its edges. The start point (100, 100) must be empty again.
             e.SetKey(1, 0, 100);
             e.SetKey(1, 1, 300);
             e.SetKey(2, 0, 100);
             e.SetKey(2, 1, 200);
         },
         0.25f, {{150, 125, kRed}, {141, 116, kRed}, {158, 134, kRed}, {162, 125, kBlack}, {150, 113, kBlack},
                 {100, 100, kBlack}}},
        // Scale 1 to 3: 2 at half time, a 40×40 square around (400, 300).
        {"scale", solid(20, 20),
         [](CCompositionElement& element, CAnimationEffectorEx& e) {
             // Position has no keys here, so the value set directly stays in force. Doubled, the
             // square covers 380..420 by 280..320.
             element.SetXY(400, 300);
             e.SetKey(5, 0, 1);
             e.SetKey(5, 1, 3);
         },
         0.5f, {{400, 300, kRed}, {381, 282, kRed}, {418, 318, kRed}, {422, 300, kBlack}, {400, 277, kBlack}}},
        // A 40×10 bar turned by half of π: upright.
        {"rotate", solid(40, 10),
         [](CCompositionElement& element, CAnimationEffectorEx& e) {
             element.SetXY(400, 300);
             // Upright, the bar covers 395..405 by 280..320. The probes at x = 417 and 383 would
             // be red if it had not turned. The bar is symmetric, so the direction of the turn
             // does not show.
             e.SetKey(3, 0, 0);
             e.SetKey(3, 1, kPi);
         },
         0.5f, {{400, 317, kRed}, {400, 283, kRed}, {417, 300, kBlack}, {383, 300, kBlack}}},
        // Opacity 1 to 0: alpha trunc(0.5 × 255) = 127 over black.
        {"alpha", solid(20, 20),
         [](CCompositionElement& element, CAnimationEffectorEx& e) {
             element.SetXY(400, 300);
             e.SetKey(4, 0, 1);
             e.SetKey(4, 1, 0);
         },
         0.5f, {{400, 300, {127, 0, 0}}, {420, 300, kBlack}}},
        // Frames follow the clock through the life window 0..1: frame 2 (blue) at 0.5.
        {"frame", nullptr,
         [](CCompositionElement& element, CAnimationEffectorEx& e) {
             element.SetXY(400, 300);
             // Scaled to 32×32 the frame covers 384..416 by 284..316.
             element.SetScale(2);
             e.SetLifeTime(0, 1);
             element.SetFrameSynchronizationActive(true);
             // The mode must not include LOOP, since a looping animation keeps its own frame
             // instead of following the clock. Here the ratio is 0.5 and 4 × 0.5 gives frame 2.
             element.GetAnimation()->SetMode(pgeAnimation::FORWARD);
         },
         0.5f, {{400, 300, kBlue}, {388, 288, kBlue}, {411, 311, kBlue}, {418, 300, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::shared_ptr<CAnimation> animation = c.animation;
        if (!animation)
            animation = std::make_shared<CAnimation>(CResourceManager::GetInstance().GetTexture("Strip.bmp", false), 4,
                                                     0.0f, 0.0f, 0.0f, 16, 16);
        const auto element = CCompositionElement::Create(animation);
        // With the hot spot at the centre, the element's position is its middle, and scale and
        // rotation work about that point. All the probes count on this.
        element->SetHotSpot(animation->GetWidth() / 2, animation->GetHeight() / 2);
        c.setup(*element, *element->GetEffector());
        const auto sequence = CCompositionSequence::Create();
        sequence->AddElement(element.get());
        sequence->SetDuration(1.0f);
        sequence->Play();
        // One step from zero to the chosen time; Play comes first so that the clock runs.
        sequence->Update(c.time);
        const Image image = Frame([&] { sequence->Render(); });
        for (const Probe& p : c.probes)
            EXPECT_TRUE(Near(image.At(p.x, p.y), p.color, 1)) << "at (" << p.x << ", " << p.y << ")";
    }
}

} // namespace
