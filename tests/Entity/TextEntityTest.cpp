// The text entity drawn into the recording backend: where its glyphs go with and without a
// border box, its colour under opacity and hovering, rotation and clipping and their reset,
// literal text, the shared font left as it was found, measuring, auto-scaling and pages.
#include "Entity/TextEntityTestSupport.h"

#include "EntityManager/Entity/GUI/TextEntity.h"
#include "EntityManager/Entity/GUI/TextPaging.h"
#include "EntityManager/EntityManager.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::CTextEntity;
using PelorinEngine::EntityManager;

namespace {

// Checks the text entity through the quads and draw states a recording backend collects, so
// positions and colours are compared as numbers, not pixels. The fixture builds texts and parents,
// keeps them until the end of the test, and can draw a marker after a text to see the state it
// leaves. Expected values follow from the fixture font: characters advance 10, lines are 20 high
// and glyph boxes 16. Later tests cover measuring, auto-scaling and paging, the last also without
// any entity.
constexpr float kHalfPi = 1.57079632679489661923f;
using Floats = std::vector<float>;
using Pages = std::vector<std::string>;

class TextEntityTest : public texttest::TextFixture {
protected:
    // The pointer source is global to the GUI, so it is cleared here and a hover test cannot
    // affect the next one. Texts made by the factory are not in entities_; they go with the
    // manager. The base fixture comes last, after everything that uses its font.
    void TearDown() override {
        PelorinEngine::SetGUIPointerSource(nullptr);
        entities_.clear();
        manager_.reset();
        TextFixture::TearDown();
    }

    // A text entity with the fixture font at (x, y), under `parent` when given.
    CTextEntity& Text(const std::string& text, float x = 300, float y = 200, CEntity* parent = nullptr) {
        // The list holds pointers, so the returned reference stays valid when later calls make the
        // list grow.
        entities_.push_back(std::make_unique<CTextEntity>("t"));
        auto& t = static_cast<CTextEntity&>(*entities_.back());
        // The font is given before a test sets its colours, because a font that loads overwrites
        // all three with its own.
        t.SetFont(fontName_);
        t.AttachTo(parent);
        t.SetXY(x, y);
        t.SetText(text);
        return t;
    }
    CEntity& Parent(float x, float y) {
        entities_.push_back(std::make_unique<CEntity>());
        entities_.back()->SetXY(x, y);
        return *entities_.back();
    }
    // The glyphs of one draw, followed by a plain quad that shows the state left behind.
    std::vector<fonttest::Quad> Draw(CTextEntity& t) {
        // The overload above hides the base fixture's Draw, hence the qualified name.
        return FontFixture::Draw([&] { t.Render(); });
    }
    // The state a plain quad drawn after the text gets.
    host::DrawState StateAfter(CTextEntity& t) {
        // The text is rendered again here, so the state is that of a fresh draw. The marker comes
        // last, which makes the final recorded draw its own.
        pgeSprite marker(0, 0, 0, 4, 4);
        FontFixture::Draw([&] {
            t.Render();
            marker.Render(0, 0);
        });
        return backend_->draws.back().state;
    }

    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
    std::vector<std::unique_ptr<CEntity>> entities_;
};

TEST_F(TextEntityTest, GlyphsAreAlignedOnThePositionOrWrappedIntoTheBox) {
    const struct {
        const char* name;
        std::string text;
        int align;
        float boxW, boxH;
        float scale;
        size_t glyphs;
        Floats lefts;  // of the first glyphs
        Floats tops;
    } cases[] = {
        {"centre: top half a line above", "ab", PGETEXT_CENTER, -1, -1, 1, 2, {290, 300}, {190, 190}},
        {"left", "ab", PGETEXT_LEFT, -1, -1, 1, 2, {300, 310}, {190, 190}},
        {"right", "ab", PGETEXT_RIGHT, -1, -1, 1, 2, {280, 290}, {190, 190}},
        {"a top-aligned block starts half a line up", "a\nb\nc", PGETEXT_CENTER, -1, -1, 1, 3, {295, 295, 295},
         {190, 210, 230}},
        {"a middle block is centred", "a\nb\nc", PGETEXT_CENTER | PGETEXT_MIDDLE, -1, -1, 1, 3, {295, 295, 295},
         {170, 190, 210}},
        {"the screen scale scales the text", "ab", PGETEXT_CENTER, -1, -1, 2, 2, {280, 300}, {180, 180}},
        {"a centred box starts at x - w/2 and wraps", "aaaaaaaaaa aaaaaaaaaa", PGETEXT_CENTER, 200, 50, 1, 20,
         {250, 260}, {190, 190}},
        {"a left box starts at x", "aaaaaaaaaa aaaaaaaaaa", PGETEXT_LEFT, 200, 50, 1, 20, {300, 310}, {190, 190}},
        {"a scaled box is scaled too", "aaaaaaaaaa aaaaaaaaaa", PGETEXT_CENTER, 200, 50, 2, 20, {200, 220},
         {180, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTextEntity& t = Text(c.text);
        t.SetTextAlignment(c.align);
        t.SetBorderSize(c.boxW, c.boxH);
        t.SetScale(c.scale);
        const std::vector<fonttest::Quad> q = Draw(t);
        // Stops here on a wrong count, because the iterators below assume at least as many glyphs
        // as the case lists.
        ASSERT_EQ(q.size(), c.glyphs);
        const Floats lefts = Lefts(q), tops = Tops(q);
        EXPECT_EQ(Floats(lefts.begin(), lefts.begin() + c.lefts.size()), c.lefts);
        EXPECT_EQ(Floats(tops.begin(), tops.begin() + c.tops.size()), c.tops);
        EXPECT_EQ(q[0].y2 - q[0].y0, 16 * c.scale);
    }
}

TEST_F(TextEntityTest, TheSecondLineOfABoxIsCentredBelowTheFirst) {
    CTextEntity& t = Text("aaaaaaaaaa aaaaaaaaaa");
    t.SetBorderSize(200, 50);
    const std::vector<fonttest::Quad> q = Draw(t);
    ASSERT_EQ(q.size(), 20u);
    // Glyph 10 opens the second line. The blank at the wrap draws nothing, which is why 21
    // characters give 20 glyphs.
    EXPECT_EQ(q[10].x0, 250);
    EXPECT_EQ(q[10].y0, 210);
    // The box's top is y - L/2 cut toward zero.
    t.SetY(200.75f);
    // 200.75 - 10 is 190.75, so the glyph starts at 190; rounding would have given 191.
    EXPECT_EQ(Draw(t)[0].y0, 190);
}

TEST_F(TextEntityTest, ColourIsTheCurrentColourWithTheScreenOpacityInItsAlpha) {
    // The opacity multiplies the colour's own alpha and the result is cut: 255 × 0.5 gives 127, or
    // 0x7F, and 128 × 0.25 gives 32, or 0x20. At opacity 0 no glyphs are submitted at all, rather
    // than transparent ones.
    const struct {
        float opacity;
        uint32_t colour;
        size_t glyphs;
        uint32_t drawn;
    } cases[] = {
        {0.5f, 0xFF00FF00, 2, 0x7F00FF00},
        {1.0f, 0x80123456, 2, 0x80123456},
        {0.25f, 0x80123456, 2, 0x20123456},
        {0.0f, 0xFF00FF00, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        CEntity& parent = Parent(0, 0);
        parent.SetOpacity(c.opacity);
        CTextEntity& t = Text("ab", 300, 200, &parent);
        t.SetColor(c.colour);
        const std::vector<fonttest::Quad> q = Draw(t);
        ASSERT_EQ(q.size(), c.glyphs);
        for (const fonttest::Quad& quad : q)
            EXPECT_EQ(quad.color, c.drawn);
    }
}

TEST_F(TextEntityTest, NothingIsDrawnWithoutTextOrFont) {
    CTextEntity& empty = Text("");
    EXPECT_TRUE(Draw(empty).empty());
    // The font loaded by the helper is replaced by one that does not exist, so this text has
    // characters but nothing to draw them with.
    CTextEntity& noFont = Text("ab");
    noFont.SetFont((dir_ / "missing.fnt"));
    EXPECT_EQ(noFont.GetFont(), nullptr);
    EXPECT_TRUE(Draw(noFont).empty());
}

TEST_F(TextEntityTest, TextIsDrawnLiterallyAndCutAt2047Characters) {
    // Seven characters must give seven glyphs. If the text were used as a format string, %d and %s
    // would be replaced and the count would change.
    CTextEntity& t = Text("100%d%s");
    EXPECT_EQ(Draw(t).size(), 7u);
    // Repeated with a box, so that wrapped text is shown to be literal too.
    t.SetBorderSize(500, 100);
    EXPECT_EQ(Draw(t).size(), 7u);
    CTextEntity& longText = Text(std::string(3000, 'a'), 0, 0);
    longText.SetTextAlignment(PGETEXT_LEFT);
    EXPECT_EQ(Draw(longText).size(), 2047u);
}

TEST_F(TextEntityTest, ColourTagsOfTheFontWork) {
    CTextEntity& t = Text("a<color:FF0000>b</color>a");
    t.SetColor(0x80FFFFFF);
    const std::vector<fonttest::Quad> q = Draw(t);
    ASSERT_EQ(q.size(), 3u);
    // The tag replaces red, green and blue but keeps the alpha 0x80 of the entity's colour, and
    // the closing tag brings the entity's colour back.
    EXPECT_EQ(Each(q, &fonttest::Quad::color), (std::vector<uint32_t>{0x80FFFFFF, 0x80FF0000, 0x80FFFFFF}));
}

TEST_F(TextEntityTest, ARotatedParentTurnsTheTextAboutItsScreenPositionAndTheViewIsReset) {
    CEntity& parent = Parent(250, 200);
    parent.SetAngle(kHalfPi);
    CTextEntity& t = Text("ab", 0, 50, &parent);  // 50 below a parent turned a quarter: (200, 200)
    const std::vector<fonttest::Quad> q = Draw(t);
    ASSERT_EQ(q.size(), 2u);
    // Drawn around the origin, then placed by the view.
    EXPECT_EQ(Lefts(q), (Floats{-10, 0}));
    EXPECT_EQ(Tops(q), (Floats{-10, -10}));
    const float* view = backend_->draws[0].state.view;
    // Applies the view as the backend stores it: a point is a row vector, and elements 12 and 13
    // hold the translation.
    const auto place = [&](float x, float y) {
        return std::pair<float, float>{x * view[0] + y * view[4] + view[12], x * view[1] + y * view[5] + view[13]};
    };
    const auto origin = place(0, 0);
    EXPECT_NEAR(origin.first, 200, 1e-3);
    EXPECT_NEAR(origin.second, 200, 1e-3);
    // A quarter turn sends (10, 0) to (0, 10), so a point further along the text ends up below the
    // position, at (200, 210).
    const auto right = place(10, 0);  // along the text: turned like a child of the parent
    EXPECT_NEAR(right.first, 200, 1e-3);
    EXPECT_NEAR(right.second, 210, 1e-3);

    const host::DrawState after = StateAfter(t);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after.view[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
}

TEST_F(TextEntityTest, ClippingIsPlacedFromTheParentOnceAndResetAfterTheText) {
    CEntity& parent = Parent(100, 100);
    CTextEntity& t = Text("ab", 50, 20, &parent);
    // The rectangle is placed from the parent alone, at (100 + 10, 100 + 20); the text's own
    // offset (50, 20) does not count. The text is later drawn far outside it, yet both glyphs are
    // recorded, since this backend stores quads without cutting them.
    t.EnableClipping(10, 20, 100, 50);
    parent.SetXY(400, 400);  // too late to move the clip
    const std::vector<fonttest::Quad> q = Draw(t);
    ASSERT_EQ(q.size(), 2u);
    const host::GpuRect clip = backend_->draws[0].state.viewport;
    EXPECT_EQ(clip.x, 110);
    EXPECT_EQ(clip.y, 120);
    EXPECT_EQ(clip.width, 100);
    EXPECT_EQ(clip.height, 50);

    const host::GpuRect after = StateAfter(t).viewport;
    EXPECT_EQ(after.x, 0);
    EXPECT_EQ(after.y, 0);
    EXPECT_EQ(after.width, backend_->backBufferWidth);
    EXPECT_EQ(after.height, backend_->backBufferHeight);
}

// Every setting the entity writes into the shared font is back as it was after each use.
TEST_F(TextEntityTest, TheSharedFontIsLeftAsItWasFound) {
    // These values differ from what the entity uses below, and from plain values such as scale 1
    // or rotation 0, so a font reset to defaults instead of restored would also fail.
    font_->SetScale(1.5f);
    font_->SetTracking(2);
    font_->SetSpacing(1.25f);
    font_->SetJustificationWidth(7);
    font_->SetRotation(0.5f);
    font_->SetColor(0xFF112233);
    font_->SetBlendMode(BLEND_COLORADD);

    CEntity& parent = Parent(0, 0);
    parent.SetAngle(0.25f);
    parent.SetOpacity(0.5f);
    // The tag is left open, so drawing ends in a colour other than the one it began with. The line
    // break and the parent's angle and opacity give the font further settings to change and put
    // back.
    CTextEntity& t = Text("aa<color:00FF00>a\nbb", 300, 200, &parent);
    t.SetTracking(3);
    t.SetSpacing(2);
    t.SetTextScale(0.5f);
    t.SetBorderSize(100, 40);
    t.SetAutoScale(true);
    const struct {
        const char* name;
        std::function<void()> use;
    } uses[] = {
        {"render with box and justification",
         [&] {
             t.SetTextAlignment(PGETEXT_CENTER | CTextEntity::kJustify);
             FontFixture::Draw([&] { t.Render(); });
         }},
        {"render without box",
         [&] {
             // Takes the box away for this one draw and sets it again, because the uses after it
             // are meant to run with a box.
             t.SetBorderSize(-1, -1);
             FontFixture::Draw([&] { t.Render(); });
             t.SetBorderSize(100, 40);
         }},
        {"text height", [&] { t.GetTextHeight(); }},
        {"width", [&] { t.GetWidth(); }},
        {"width of a text", [&] { t.GetWidth("abc"); }},
        {"auto-scale", [&] { t.ApplyAutoScale(); }},
        {"pages", [&] { t.ExplodeText("Ab. Cd.", 30, 20); }},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.name);
        // The font is not set up again between uses. Checking right after each one makes the trace
        // name the first use that leaves something changed.
        u.use();
        EXPECT_EQ(font_->GetScale(), 1.5f);
        EXPECT_EQ(font_->GetTracking(), 2);
        EXPECT_EQ(font_->GetSpacing(), 1.25f);
        EXPECT_EQ(font_->GetJustificationWidth(), 7);
        EXPECT_EQ(font_->GetRotation(), 0.5f);
        EXPECT_EQ(font_->GetColor(), 0xFF112233u);
        EXPECT_EQ(font_->GetBaseColor(), 0xFF112233u);
        EXPECT_EQ(font_->GetBlendMode(), BLEND_COLORADD);
    }
}

TEST_F(TextEntityTest, DrawingUsesTheEntitysBlendScaleTrackingAndSpacing) {
    font_->SetScale(2);
    font_->SetBlendMode(BLEND_COLORADD);
    CTextEntity& t = Text("ab\nb", 300, 200);
    t.SetTextAlignment(PGETEXT_LEFT);
    t.SetTextScale(0.5f);
    t.SetTracking(5);
    t.SetSpacing(1.5f);
    const std::vector<fonttest::Quad> q = Draw(t);
    ASSERT_EQ(q.size(), 3u);
    // The font's scale 2 times the text scale 0.5 is 1, so a character advances 10 + 5 = 15. The
    // next line is 20 × 1.5 = 30 lower, from 190 to 220.
    EXPECT_EQ(Lefts(q), (Floats{300, 315, 300}));
    EXPECT_EQ(Tops(q), (Floats{190, 190, 220}));
    EXPECT_EQ(backend_->draws[0].state.colorAdd, false) << "the entity's own blend word";
}

TEST_F(TextEntityTest, MeasuresUseTheEntitysScaleAndOverrides) {
    CEntity& parent = Parent(0, 0);
    parent.SetScale(2);
    CTextEntity& t = Text("abc", 0, 0, &parent);
    // At screen scale 2 a line is 20 × 2 = 40 high and "abc" is 3 × 10 × 2 = 60 wide. Measuring a
    // given text applies the screen scale once more: "ab" is 2 × 10 × 2 × 2 = 80.
    EXPECT_EQ(t.GetHeight(), 40);
    EXPECT_EQ(t.GetWidth(), 60);
    EXPECT_EQ(t.GetWidth("ab"), 80) << "the screen scale counts twice";
    t.SetTracking(5);
    // Tracking is scaled along with the characters: 3 × (10 + 5) × 2 = 90.
    EXPECT_EQ(t.GetWidth(), 90);
    EXPECT_EQ(t.GetSpacing(), 1);
    t.SetSpacing(1.5f);
    EXPECT_EQ(t.GetSpacing(), 1.5f);
    t.SetBorderSize(50, 10);
    EXPECT_EQ(t.GetWidth(), 50) << "a box answers its own width, unscaled";

    // Wrapped at the border width times the screen scale: "abc def" is 140 wide at scale 2.
    t.SetTracking(0);
    t.SetText("abc def");
    t.SetBorderSize(60, 10);
    // The box gives 60 × 2 = 120, less than 140, so the text takes two lines; at 80 it gives 160
    // and one line is enough.
    EXPECT_EQ(t.GetTextHeight(), 20 * 2 * 1.5f * 2);
    t.SetBorderSize(80, 10);
    EXPECT_EQ(t.GetTextHeight(), 20 * 2 * 1.5f * 1);
}

TEST_F(TextEntityTest, WithoutAFontMeasuresAreZeroAndColoursStay) {
    CTextEntity t("t");
    EXPECT_EQ(t.GetTracking(), 0) << "before any SetTracking";
    // Set before the font on purpose: a font that fails to load must not overwrite these colours.
    t.SetColor(0xFF00FF00);
    t.SetHighlightColor(0xFF0000FF);
    t.SetFont(dir_ / "missing.fnt");
    t.SetText("ab. cd.");
    EXPECT_EQ(t.GetColor(), 0xFF00FF00u);
    EXPECT_EQ(t.GetHighlightColor(), 0xFF0000FFu);
    EXPECT_EQ(t.GetCurrentColor(), 0xFF00FF00u);
    EXPECT_EQ(t.GetHeight(), 0);
    EXPECT_EQ(t.GetTextHeight(), 0);
    EXPECT_EQ(t.GetWidth(), 0);
    EXPECT_EQ(t.GetWidth("ab"), 0);
    EXPECT_EQ(t.GetSpacing(), 0);
    // Nothing can be measured without a font, so a text comes back whole as a single page and an
    // empty one gives no pages.
    EXPECT_EQ(t.ExplodeText("ab. cd.", 10, 10), Pages{"ab. cd."});
    EXPECT_EQ(t.ExplodeText("", 10, 10), Pages{});
}

TEST_F(TextEntityTest, SetFontTakesTheFontsColourForAllThreeTheFactoryOnlyForTheNormalOne) {
    // Has to come before the text is made, because the entity copies the font's colour when the
    // font is set and does not follow later changes.
    font_->SetColor(0xFF336699);
    CTextEntity& t = Text("ab");
    EXPECT_EQ(t.GetColor(), 0xFF336699u);
    EXPECT_EQ(t.GetHighlightColor(), 0xFF336699u);
    EXPECT_EQ(t.GetCurrentColor(), 0xFF336699u);
    // The manager owns this text, so the test keeps a plain pointer and leaves deleting it to the
    // fixture's teardown.
    CTextEntity* made = PelorinEngine::CreateTextEntityWOLocalization(fontName_, "ab");
    EXPECT_EQ(made->GetText(), "ab");
    EXPECT_EQ(made->GetColor(), 0xFF336699u);
    EXPECT_EQ(made->GetHighlightColor(), 0xFFFFFFFFu);
    EXPECT_EQ(made->GetCurrentColor(), 0xFFFFFFFFu);
    EXPECT_EQ(manager_->GetPendingCount(), 1u);
}

// The pointer enters and leaves through the control's pointer logic.
TEST_F(TextEntityTest, HoveringSwitchesToTheHighlightColourUnlessPaused) {
    font_->SetColor(0xFF336699);
    CTextEntity* t = PelorinEngine::CreateTextEntityWOLocalization(fontName_, "ab");
    t->SetRect(0, 0, 40, 20);
    t->SetXY(300, 200);
    manager_->Update(0);
    const auto pointerAt = [](float x, float y) {
        // The position is captured by value, because the source is called later, from Update,
        // after this function has returned.
        PelorinEngine::SetGUIPointerSource([x, y] { return pgeVector(x, y); });
    };
    const auto drawn = [&] {
        const std::vector<fonttest::Quad> q = Draw(*t);
        return q.empty() ? 0u : q[0].color;
    };
    EXPECT_EQ(drawn(), 0xFFFFFFFFu) << "white until the first hover change";
    // Entering switches to the highlight colour, still the factory's white, so the drawn colour
    // does not change yet. Leaving switches to the normal colour, taken from the font.
    pointerAt(300, 200);
    t->Update(0);
    EXPECT_TRUE(t->IsHovered());
    EXPECT_EQ(drawn(), 0xFFFFFFFFu);
    pointerAt(0, 0);
    t->Update(0);
    EXPECT_EQ(drawn(), 0xFF336699u);

    t->SetHighlightColor(0xFFFF0000);
    // While stopped, the text still notices the pointer, so IsHovered turns true, but the current
    // colour is not switched.
    t->Stop();
    pointerAt(300, 200);
    t->Update(0);
    EXPECT_TRUE(t->IsHovered());
    EXPECT_EQ(drawn(), 0xFF336699u) << "a paused text keeps its colour";
    t->Go();
    // The pointer has to leave and come back after Go(): the colour is switched when hovering
    // changes, and the text was already hovered.
    pointerAt(0, 0);
    t->Update(0);
    pointerAt(300, 200);
    t->Update(0);
    EXPECT_EQ(drawn(), 0xFFFF0000u);
}

TEST_F(TextEntityTest, AutoScaleOnlyLowersTheTextScale) {
    // Twenty letters are 200 wide, so a width of 100 gives 0.5, and with the font at scale 2 they
    // are 400 wide and give 0.25. A box height adds the area rule: three lines in 35 × 20 give
    // sqrt(35 × 20 / (20 × 4 × 35)) = 0.5.
    const struct {
        const char* name;
        float entityScale, fontScale;
        float boxW, boxH;
        bool on;
        std::string text;
        float scale;
    } cases[] = {
        {"fit the width", 1, 1, 100, 0, true, std::string(20, 'a'), 0.5f},
        {"already fits", 1, 1, 100, 0, true, "a", 1},
        {"off", 1, 1, 100, 0, false, std::string(20, 'a'), 1},
        {"no box width", 1, 1, 0, 0, true, std::string(20, 'a'), 1},
        {"no box", 1, 1, -1, -1, true, std::string(20, 'a'), 1},
        {"screen scale divides", 2, 1, 100, 0, true, std::string(20, 'a'), 0.5f},
        {"the font's scale divides", 1, 2, 100, 0, true, std::string(20, 'a'), 0.25f},
        // Area: sqrt(W·H / (height · spacing · (lines + 1) · W)); one line of 20 high.
        {"fit the area", 1, 1, 100, 20, true, "aaa", std::sqrt(0.5f)},
        {"the area is large enough", 1, 1, 100, 40, true, "aaa", 1},
        {"three lines in the area", 1, 1, 35, 20, true, "aaa bbb ccc", 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        font_->SetScale(c.fontScale);
        CTextEntity& t = Text(c.text);
        t.SetScale(c.entityScale);
        t.SetBorderSize(c.boxW, c.boxH);
        // Switched on last, when text, scale and box are known. The text scale is lowered by this
        // call, without any drawing.
        t.SetAutoScale(c.on);
        EXPECT_FLOAT_EQ(t.GetTextScale(), c.scale);
    }
    font_->SetScale(1);
    CTextEntity& t = Text(std::string(20, 'a'));
    t.SetBorderSize(100, 0);
    t.SetAutoScale(true);
    t.SetText("a");
    EXPECT_EQ(t.GetTextScale(), 0.5f) << "a shorter text does not raise it";
    // Setting the scale directly is what raises it again; the short text fits, so auto-scaling
    // leaves it at 1.
    t.SetTextScale(1);
    EXPECT_EQ(t.GetTextScale(), 1);
}

TEST_F(TextEntityTest, ExplodeTextCutsAtSentencesInTheEntitysFont) {
    CTextEntity& t = Text("");
    EXPECT_EQ(t.ExplodeText("A. B. C.", 1000, 1000), (Pages{"A. B. C."}));
    // "A." is 20 wide and a line 20 high: one sentence a page.
    EXPECT_EQ(t.ExplodeText("A. B. C.", 25, 20), (Pages{"A.", "B.", "C."}));
    // At screen scale 2 widths count twice the screen scale and lines twice as high.
    t.SetScale(2);
    // Here "A." counts as 2 × 10 × 2 × 2 = 80 wide, just under 85, and a line is 40 high. A height
    // of 40 therefore holds one sentence and a height of 80 two.
    EXPECT_EQ(t.ExplodeText("A. B. C.", 85, 40), (Pages{"A.", "B.", "C."}));
    EXPECT_EQ(t.ExplodeText("A. B. C.", 85, 80), (Pages{"A. B.", "C."}));
}

// The paging on its own, with every character 10 wide.
TEST(TextPagingTest, PagesKeepSentencesTogetherAndNeverOverflow) {
    const PelorinEngine::TextMeasure measure = [](const std::string& line) { return 10.0f * line.size(); };
    // Sentences are added while they fit. "Ab. Cd!" is 70 wide, but with " Ef?" it would be 110,
    // over 100, so a new page begins. A sentence too long for a page is split at its blanks, and a
    // single word is not split even when it is wider than the line.
    const struct {
        const char* name;
        std::string text;
        float width, height, lineHeight;
        Pages pages;
    } cases[] = {
        {"everything fits", "A. B. C.", 1000, 1000, 20, {"A. B. C."}},
        {"a sentence a page", "A. B. C.", 25, 20, 20, {"A.", "B.", "C."}},
        {"two sentences a page", "Ab. Cd! Ef? Gh...", 100, 20, 20, {"Ab. Cd!", "Ef? Gh..."}},
        {"two lines a page", "Ab. Cd. Ef.", 35, 20, 10, {"Ab. Cd.", "Ef."}},
        {"a long sentence is a page per part", "aa bb cc dd.", 25, 20, 20, {"aa", "bb", "cc", "dd."}},
        {"after a short one", "A. bb cc dd.", 25, 20, 20, {"A.", "bb", "cc", "dd."}},
        {"a word wider than a line stands alone", "aaaaaa b.", 25, 20, 20, {"aaaaaa", "b."}},
        {"runs of blanks", "aa   bb", 1000, 1000, 20, {"aa bb"}},
        {"no separator", "aa bb", 25, 20, 20, {"aa", "bb"}},
        {"empty", "", 100, 100, 20, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PelorinEngine::ExplodeText(c.text, c.width, c.height, c.lineHeight, measure), c.pages);
    }
    // Width 55 takes "aa bb" at 50 and puts "cc" on a second line, and a height of 20 holds both.
    // At width 25 each word needs its own line, so the third one starts a new page. Lines of a
    // page are joined by a blank, not a line break.
    EXPECT_EQ(PelorinEngine::PaginateWords("aa bb cc", 55, 20, 10, measure), (Pages{"aa bb cc"}));
    EXPECT_EQ(PelorinEngine::PaginateWords("aa bb cc", 25, 20, 10, measure), (Pages{"aa bb", "cc"}));
    // No page is ever empty: not the first one of a box without height, nor one of blanks.
    EXPECT_EQ(PelorinEngine::PaginateWords("aa bb", 25, 0, 10, measure), (Pages{"aa", "bb"}));
    EXPECT_EQ(PelorinEngine::PaginateWords(" aa  bb ", 1000, 1000, 10, measure), (Pages{"aa bb"}));
    EXPECT_EQ(PelorinEngine::PaginateWords("   ", 100, 100, 10, measure), Pages{});
}

} // namespace
