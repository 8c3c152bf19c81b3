// The list box drawn into a recording backend: which rows fit the rectangle, how the selected
// row, its font and its sprite are drawn and in which order, the fonts left as they were
// found, the row height from the resource scripts' "Main" font, the item list and the
// selection, and the row a click selects.
#include "Entity/TextEntityTestSupport.h"

#include "EntityManager/Entity/FontLookup.h"
#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/Entity/GUI/ListboxEntityEx.h"
#include "EntityManager/EntityManager.h"
#include "platform/pgeSprite.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::CListboxEntityEx;
using PelorinEngine::CListboxListener;
using PelorinEngine::CResourceManager;
using PelorinEngine::EntityManager;
using Strings = std::vector<std::string>;

namespace {

// Writes every click as "<list box name> <value>".
class ClickLog final : public CListboxListener {
public:
    void OnListboxClicked(const std::string& name, const std::string& value) override {
        clicks.push_back(name + " " + value);
    }
    Strings clicks;
};

// Every glyph of the fixture font is one quad 8 wide and 16 high at scale 1, on the font's
// page; the selection sprite is 40 × 10 without a texture, its hot spot in its middle.
class ListboxEntityTest : public fonttest::FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        log_.emplace(dir_);
        fontName_ = texttest::WriteFixtureFont(dir_);
        // The same glyphs again, as a font of its own on the same page.
        selectFontName_ = Write("select.fnt", texttest::FixtureFontText());
        sprite_.emplace(0, 0, 0, 40, 10);
        sprite_->SetHotSpot(20, 5);
        sprite_->SetColor(0xFF0000FF);
    }
    void TearDown() override {
        PelorinEngine::SetGUIPointerSource(nullptr);
        PelorinEngine::SetFontLookup({});
        manager_.reset();
        sprite_.reset();
        CResourceManager::GetInstance().ForgetFontsForTests();
        log_.reset();
        FontFixture::TearDown();
    }

    // Centred on (300, 200) with the fixture font, a rectangle 200 wide and `height` high.
    CListboxEntityEx& Box(float height, const Strings& items = {"A", "B", "C"}, CListboxListener* listener = nullptr) {
        CListboxEntityEx* box = CListboxEntityEx::Create("lb", listener);
        box->SetFont(fontName_);
        box->SetXY(300, 200);
        box->SetRectSize(200, height);
        for (const std::string& item : items)
            box->AddItem(item, 0);
        return *box;
    }
    static pgeFont* Font(const std::string& name) { return CResourceManager::GetInstance().GetFont(name).Get(); }

    // "text" or "sprite", the top, the height and the colour of every quad drawn.
    Strings Drawn(CEntity& e) {
        Strings out;
        for (const fonttest::Quad& q : Draw([&] { e.Render(); })) {
            char line[64];
            std::snprintf(line, sizeof line, "%s y%g h%g %08X", q.texture == 0 ? "sprite" : "text",
                          static_cast<double>(q.y0), static_cast<double>(q.y2 - q.y0), q.color);
            out.push_back(line);
        }
        return out;
    }

    std::optional<pgetest::LogCapture> log_;
    std::string fontName_, selectFontName_;
    std::optional<pgeSprite> sprite_;
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
};

TEST_F(ListboxEntityTest, OnlyRowsThatFitTheRectangleAreDrawn) {
    const struct {
        float height, scale, textOffsetY;
        std::vector<float> tops;
    } cases[] = {
        // Line height 35: a row is drawn while its index + 1 is below height / 35.
        {100, 1, 0, {150, 185}},
        {70, 1, 0, {165}},
        {105, 1, 0, {147.5f, 182.5f}},
        {106, 1, 0, {147, 182, 217}},
        {35, 1, 0, {}},
        {0, 1, 0, {}},
        // Scale 2: rows 70 high, the text offset doubled too.
        {140, 2, 0, {130}},
        {141, 2, 4, {137.5f, 207.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "height " << c.height << ", scale " << c.scale);
        CListboxEntityEx& box = Box(c.height);
        box.SetScale(c.scale);
        box.SetTextOffsetY(c.textOffsetY);
        const std::vector<fonttest::Quad> quads = Draw([&] { box.Render(); });
        EXPECT_EQ(Tops(quads), c.tops);
        for (const fonttest::Quad& q : quads)
            EXPECT_FLOAT_EQ(q.y2 - q.y0, 16 * c.scale);
        box.Destroy();
    }
}

TEST_F(ListboxEntityTest, TheSelectedRowItsFontsAndItsSprite) {
    // Under a parent at opacity 0.5, scale 2: rows 70 high from y 50; row 1 is selected. The
    // sprite sits on the row's middle (155), 20 high.
    const struct {
        const char* name;
        bool underText;
        bool ownSelectFont;
        Strings drawn;
    } cases[] = {
        {"text, then the sprite over it", false, false,
         {"text y50 h32 7F102030", "text y120 h32 7FFFFFFF", "sprite y145 h20 7FFFFFFF", "text y190 h32 7F102030"}},
        {"a selection font of its own, white at the box's scale", false, true,
         {"text y50 h32 7F102030", "text y120 h32 7FFFFFFF", "sprite y145 h20 7FFFFFFF", "text y190 h32 7F102030"}},
        // Under the text: the text goes last, in the colour and scale its font had before the
        // selected row, which for the item font are the items' own.
        {"the sprite under the text", true, false,
         {"text y50 h32 7F102030", "sprite y145 h20 7FFFFFFF", "text y120 h32 7F102030", "text y190 h32 7F102030"}},
        {"under the text, with a selection font of its own", true, true,
         {"text y50 h32 7F102030", "sprite y145 h20 7FFFFFFF", "text y120 h16 FF00FF00", "text y190 h32 7F102030"}},
    };
    pgeFont* itemFont = Font(fontName_);
    pgeFont* selectFont = Font(selectFontName_);
    ASSERT_NE(itemFont, nullptr);
    ASSERT_NE(selectFont, nullptr);
    itemFont->SetColor(0xFF123456);
    itemFont->SetScale(1.5f);
    selectFont->SetColor(0xFF00FF00);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEntity* parent = manager_->Create<CEntity>();
        parent->SetOpacity(0.5f);
        CListboxEntityEx& box = Box(300);
        box.AttachTo(parent);
        box.SetXY(300, 200);
        box.SetScale(2);
        box.SetColor("FF102030");
        box.SetSelectSprite(&*sprite_);
        box.SetSelectedPos(1);
        box.SetDisplaySelectionUnderText(c.underText);
        if (c.ownSelectFont)
            box.SetSelectFont(selectFontName_);
        EXPECT_EQ(Drawn(box), c.drawn);
        // The fonts are shared: both are left as they were found.
        EXPECT_EQ(itemFont->GetColor(), 0xFF123456u);
        EXPECT_EQ(itemFont->GetBaseColor(), 0xFF123456u);
        EXPECT_EQ(itemFont->GetScale(), 1.5f);
        EXPECT_EQ(selectFont->GetColor(), 0xFF00FF00u);
        EXPECT_EQ(selectFont->GetScale(), 1.0f);
        // The sprite drawn is the box's own copy.
        EXPECT_EQ(sprite_->GetColor(0), 0xFF0000FFu);
        parent->Destroy();
    }
}

TEST_F(ListboxEntityTest, SelectionSpriteIsAColouredCopy) {
    CListboxEntityEx& box = Box(100);
    box.SetSelectedPos(0);
    std::vector<std::string> warnings;
    for (const std::string& e : log_->NewEntries([&] { box.SetSelectSprite(nullptr); }))
        warnings.push_back(e);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Warning", 0), 0u) << warnings[0];
    EXPECT_EQ(box.GetSelectSprite(), nullptr);

    box.SetSelectSprite(&*sprite_);
    const pgeSprite* copy = box.GetSelectSprite();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &*sprite_);
    // The source goes; the copy draws on, and a nil sprite leaves it in place.
    sprite_.reset();
    EXPECT_EQ(log_->NewEntries([&] { box.SetSelectSprite(nullptr); }).size(), 1u);
    EXPECT_EQ(box.GetSelectSprite(), copy);
    EXPECT_EQ(Drawn(box), (Strings{"text y150 h16 FFFFFFFF", "sprite y162.5 h10 FFFFFFFF", "text y185 h16 FFFFFFFF"}));
    // A second sprite replaces the copy.
    pgeSprite wide(0, 0, 0, 60, 4);
    box.SetSelectSprite(&wide);
    EXPECT_EQ(box.GetSelectSprite()->GetWidth(), 60.0f);
}

TEST_F(ListboxEntityTest, WhatIsDrawnWhenAFontOrTheRowHeightIsMissing) {
    const struct {
        const char* name;
        std::function<void(CListboxEntityEx&)> setup;
        Strings drawn;
    } cases[] = {
        {"a selection font that does not exist: the item font",
         [](CListboxEntityEx& b) { b.SetSelectFont("no-such.fnt"); },
         {"text y150 h16 FFFFFFFF", "sprite y162.5 h10 FFFFFFFF", "text y185 h16 FFFFFFFF"}},
        {"an item font that does not exist: nothing",
         [](CListboxEntityEx& b) { b.SetFont("no-such.fnt"); }, {}},
        {"the initial font \"Main\" of a box that never had one: nothing",
         [](CListboxEntityEx& b) { b.SetFont("Main"); }, {}},
        {"line height 0: nothing", [](CListboxEntityEx& b) { b.SetLineHeight(0); }, {}},
        {"scale 0: nothing", [](CListboxEntityEx& b) { b.SetScale(0); }, {}},
        {"line height below 0: nothing", [](CListboxEntityEx& b) { b.SetLineHeight(-35); }, {}},
        {"no items: nothing", [](CListboxEntityEx& b) { b.RemoveAllItems(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CListboxEntityEx& box = Box(100);
        box.SetSelectSprite(&*sprite_);
        box.SetSelectedPos(0);
        c.setup(box);
        EXPECT_EQ(Drawn(box), c.drawn);
        box.Destroy();
    }
}

TEST_F(ListboxEntityTest, LineHeightComesFromTheMainFontResource) {
    pgeFont main30(Write("main30.fnt", fonttest::BmText({"page.bmp"}, fonttest::BasicGlyphs(), 30)).c_str());
    pgeFont main50(Write("main50.fnt", fonttest::BmText({"page.bmp"}, fonttest::BasicGlyphs(), 50)).c_str());
    pgeFont unloaded((dir_.Path() / "missing.fnt").string().c_str());
    ASSERT_EQ(main30.GetHeight(), 30.0f);
    const struct {
        const char* name;
        PelorinEngine::FontLookup lookup;
        float lineHeight;
    } cases[] = {
        {"no resource scripts", nullptr, 35},
        {"no \"Main\" font declared", [](const std::string&) -> pgeFont* { return nullptr; }, 35},
        {"\"Main\" 30 high", [&](const std::string& n) { return n == "Main" ? &main30 : nullptr; }, 30},
        {"\"Main\" 50 high", [&](const std::string& n) { return n == "Main" ? &main50 : nullptr; }, 40},
        {"\"Main\" declared, its file missing", [&](const std::string& n) { return n == "Main" ? &unloaded : nullptr; }, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PelorinEngine::SetFontLookup(c.lookup);
        CListboxEntityEx* box = CListboxEntityEx::Create("lb", nullptr);
        EXPECT_EQ(box->GetLineHeight(), c.lineHeight);
        // Fonts do not change it; only SetLineHeight does.
        box->SetFont(fontName_);
        box->SetSelectFont(selectFontName_);
        EXPECT_EQ(box->GetLineHeight(), c.lineHeight);
        box->SetLineHeight(12.5f);
        EXPECT_EQ(box->GetLineHeight(), 12.5f);
        box->Destroy();
    }
}

TEST_F(ListboxEntityTest, ConstructionDefaults) {
    CListboxEntityEx* box = CListboxEntityEx::Create("players", nullptr);
    EXPECT_EQ(box->GetName(), "players");
    EXPECT_EQ(box->GetParent(), nullptr);
    EXPECT_EQ(manager_->GetPendingCount(), 1u);
    EXPECT_EQ(box->GetFontName(), "Main");
    EXPECT_EQ(box->GetSelectFontName(), "");
    EXPECT_EQ(box->GetSelectionColor(), 0xFFFFFFFFu);
    EXPECT_EQ(box->GetTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(box->GetSelectedPos(), -1);
    EXPECT_FALSE(box->IsSelectionUnderText());
    // SetFont names both fonts; SetSelectFont only the selected row's.
    box->SetFont(fontName_);
    EXPECT_EQ(box->GetFontName(), fontName_);
    EXPECT_EQ(box->GetSelectFontName(), fontName_);
    box->SetSelectFont("");
    EXPECT_EQ(box->GetFontName(), fontName_);
    // Colours are read leniently, as script colours are.
    box->SetColor("80ff00");
    EXPECT_EQ(box->GetTextColor(), 0x0080FF00u);

    manager_.reset();
    EXPECT_THROW(CListboxEntityEx::Create("lb", nullptr), std::logic_error);
}

TEST_F(ListboxEntityTest, ItemsAndTheSelection) {
    CListboxEntityEx& box = Box(100, {});
    box.AddItem("", 5);
    EXPECT_EQ(box.GetItemCount(), 0u);
    box.AddItem("First", 7);
    box.AddItem("Second", -3);
    ASSERT_EQ(box.GetItemCount(), 2u);
    EXPECT_EQ(box.GetItem(1).text, "Second");
    EXPECT_EQ(box.GetItem(1).id, -3);
    EXPECT_EQ(box.GetSelectedName(), "");

    const struct {
        int index;
        int selected;
    } positions[] = {{1, 1}, {2, 1}, {5, 1}, {-1, 1}, {std::numeric_limits<int>::min(), 1}, {0, 0}};
    for (const auto& p : positions) {
        box.SetSelectedPos(p.index);
        EXPECT_EQ(box.GetSelectedPos(), p.selected) << p.index;
    }
    EXPECT_EQ(box.GetSelectedName(), "First");

    box.RemoveAllItems();
    EXPECT_EQ(box.GetItemCount(), 0u);
    EXPECT_EQ(box.GetSelectedPos(), -1);
    EXPECT_EQ(box.GetSelectedName(), "");
    box.SetSelectedPos(0);
    EXPECT_EQ(box.GetSelectedPos(), -1);
}

TEST_F(ListboxEntityTest, APressSelectsTheRowUnderThePointerAndIsAlwaysReported) {
    // The box lies at (300, 150), 200 × 100, so its top is 100; two items, the first selected.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float y;
        bool pressed;
        float lineHeight, scale;
        int selected;
        Strings clicks;
    } cases[] = {
        {"top border: row 0", 100, true, 35, 1, 0, {"lb 11111"}},
        {"row 1", 140, true, 35, 1, 1, {"lb 11111"}},
        {"first point of row 1", 135, true, 35, 1, 1, {"lb 11111"}},
        {"row 2 holds no item", 199, true, 35, 1, 0, {"lb 11111"}},
        {"scale 2: still row 0", 140, true, 35, 2, 0, {"lb 11111"}},
        {"scale 2, row 1", 171, true, 35, 2, 1, {"lb 11111"}},
        {"line height 0: no row", 140, true, 0, 1, 0, {"lb 11111"}},
        {"scale 0: no row", 140, true, 35, 0, 0, {"lb 11111"}},
        {"line height below 0: no row", 140, true, -35, 1, 0, {"lb 11111"}},
        {"a row far below the list", 199, true, 1e-30f, 1, 0, {"lb 11111"}},
        {"a pointer that is not a number", nan, true, 35, 1, 0, {"lb 11111"}},
        {"a release does nothing", 140, false, 35, 1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickLog listener;
        CListboxEntityEx& box = Box(100, {"First", "Second"}, &listener);
        box.SetXY(300, 150);
        box.SetSelectedPos(0);
        box.SetLineHeight(c.lineHeight);
        box.SetScale(c.scale);
        const float y = c.y;
        PelorinEngine::SetGUIPointerSource([y] { return pgeVector(300, y); });
        box.OnLeftButton(c.pressed);
        EXPECT_EQ(box.GetSelectedPos(), c.selected);
        EXPECT_EQ(listener.clicks, c.clicks);
        box.Destroy();
        manager_->Update(0);
        manager_->Update(0);
    }
}

TEST_F(ListboxEntityTest, ADeletedListenerIsNotCalled) {
    auto screen = std::make_unique<ClickLog>();
    CListboxEntityEx& box = Box(100, {"First", "Second"}, screen.get());
    PelorinEngine::SetGUIPointerSource([] { return pgeVector(300, 190); });
    box.OnLeftButton(true);
    EXPECT_EQ(screen->clicks, Strings{"lb 11111"});
    screen.reset();
    box.SetSelectedPos(0);
    // Under AddressSanitizer a call into the deleted listener would stop here.
    box.OnLeftButton(true);
    EXPECT_EQ(box.GetSelectedPos(), 1);
}

} // namespace
