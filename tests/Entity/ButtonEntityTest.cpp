// The button drawn into a recording backend: which sprite each state shows and how it is
// tinted, the sprite's own colours afterwards, the pixel and rectangle hit tests, sprite
// slots replaced in place, the title, and the hover and press reports with their handlers.
#include "platform/PgeTestSupport.h"

#include "EntityManager/Entity/GUI/ButtonEntity.h"
#include "EntityManager/Entity/GUI/TextEntity.h"
#include "EntityManager/Entity/SpriteLookup.h"
#include "EntityManager/EntityManager.h"
#include "platform/pgeSprite.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using PelorinEngine::CButtonEntity;
using PelorinEngine::CButtonListener;
using PelorinEngine::CEntity;
using PelorinEngine::SetSpriteLookup;
using PelorinEngine::CTextEntity;
using PelorinEngine::EntityManager;
using Look = CButtonEntity::Look;

namespace {

// A quarter turn in radians, the unit SetAngle takes.
constexpr float kHalfPi = 1.57079632679489661923f;

// Writes every report as "<what> <button name>".
class LogListener final : public CButtonListener {
public:
    void OnButtonPress(const std::string& name) override { log.push_back("press " + name); }
    void OnButtonDepress(const std::string& name) override { log.push_back("depress " + name); }
    void OnButtonMouseEnter(const std::string& name) override { log.push_back("enter " + name); }
    void OnButtonMouseLeave(const std::string& name) override { log.push_back("leave " + name); }

    // Public so that a test can clear it and count only the reports that follow.
    std::vector<std::string> log;
};

bool Mentions(const std::vector<std::string>& entries, const std::string& text) {
    for (const std::string& e : entries)
        if (e.find(text) != std::string::npos)
            return true;
    return false;
}

// Up, over and down are 10, 20 and 30 pixels square, so a drawn quad's width tells which
// sprite was drawn and at which scale. The hit sprite is a 4 × 4 texture: (0, 0) opaque,
// (1, 0) transparent, (2, 0) alpha 1, the rest opaque.
class ButtonEntityTest : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        log_.emplace(dir_);
        // Must come before the sprites below, which are built on it; this is also why they are
        // optionals and not plain members.
        tex_ = pge_->Texture_Create(4, 4);
        ASSERT_NE(tex_, 0u);
        uint32_t* p = pge_->Texture_Lock(tex_, false);
        ASSERT_NE(p, nullptr);
        // Pixels lie row by row, 16 for the 4 × 4 texture, with alpha in the top byte. p[1] is
        // therefore (1, 0) and p[2] is (2, 0).
        std::fill(p, p + 16, 0xFF808080u);
        // White but with alpha 0, and the next one black with alpha 1: a hit test that looked at
        // colour instead of alpha would get both wrong.
        p[1] = 0x00FFFFFF;
        p[2] = 0x01000000;
        pge_->Texture_Unlock(tex_);
        up_.emplace(tex_, 0, 0, 10, 10);
        over_.emplace(tex_, 0, 0, 20, 20);
        down_.emplace(tex_, 0, 0, 30, 30);
        hit_.emplace(tex_, 0, 0, 4, 4);
        // named_ is read when a name is looked up, not now, so it may be filled after this call.
        SetSpriteLookup([this](const std::string& name) -> pgeSprite* {
            auto it = named_.find(name);
            return it == named_.end() ? nullptr : it->second;
        });
        named_ = {{"Up", &*up_}, {"Over", &*over_}, {"Down", &*down_}};
    }
    void TearDown() override {
        // The buttons go first: their sprites refer to tex_, which is freed further down.
        manager_.reset();
        SetSpriteLookup({});
        hit_.reset();
        up_.reset();
        over_.reset();
        down_.reset();
        pge_->Texture_Free(tex_);
        log_.reset();
        RecordingFixture::TearDown();
    }

    CButtonEntity* Make(const pgeSprite* up, const pgeSprite* over, const pgeSprite* down,
                        CButtonListener* listener = nullptr) {
        // No delete is needed anywhere: the constructor queues the button with the entity manager,
        // which owns it from then on. Without a manager the constructor throws.
        return new CButtonEntity(up, over, down, "b", listener);
    }
    CButtonEntity* MakeLooks(CButtonListener* listener = nullptr) {
        return Make(&*up_, &*over_, &*down_, listener);
    }
    std::vector<DrawnQuad> Draw(CEntity& e) {
        return DrawQuads([&] { e.Render(); });
    }
    // Vertex 0 is the upper left corner and vertex 1 the upper right, so this is the width only
    // while the quad isn't rotated.
    static float Width(const DrawnQuad& q) { return q.v[1].x - q.v[0].x; }

    pgetest::TempDir dir_;
    std::optional<pgetest::LogCapture> log_;
    pgeTexture tex_ = 0;
    std::optional<pgeSprite> up_, over_, down_, hit_;
    std::map<std::string, pgeSprite*> named_;
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
};

TEST_F(ButtonEntityTest, LookTable) {
    struct Case {
        const char* name;
        // The parent is passed too, so that a case can test what the button takes over from its
        // ancestor.
        std::function<void(CButtonEntity&, CEntity& parent)> setup;
        float width;  // 0: nothing drawn
        uint32_t colour;
    };
    const Case cases[] = {
        {"idle", [](CButtonEntity&, CEntity&) {}, 10, 0xFFFFFFFF},
        {"hovered, enlarged",
         [](CButtonEntity& b, CEntity&) {
             // The over sprite is 20 wide, so 20 × 1.25 = 25 tells both the sprite and the scale.
             b.SetMouseOverScale(1.25f);
             b.OnMouseOver(true);
         },
         25, 0xFFFFFFFF},
        {"pressed", [](CButtonEntity& b, CEntity&) { b.SetPressed(true); }, 30, 0xFFFFFFFF},
        {"pressed beats hovered",
         [](CButtonEntity& b, CEntity&) {
             // Pressed wins over hovered and drops the hover scale with it: the down sprite comes
             // out 30 wide, not 60.
             b.SetMouseOverScale(2);
             b.OnMouseOver(true);
             b.SetPressed(true);
         },
         30, 0xFFFFFFFF},
        {"disabled, hovered: down at scale 1",
         [](CButtonEntity& b, CEntity&) {
             // Disabled shows the down sprite as well, in the grey A5A5A5, and again without the
             // hover scale although the pointer is over it.
             b.SetMouseOverScale(2);
             b.OnMouseOver(true);
             b.SetEnabled(false);
         },
         30, 0xFFA5A5A5},
        {"disabled under parent opacity 0.5",
         [](CButtonEntity& b, CEntity& parent) {
             // Opacity touches alpha only: 0.5 × 255 = 127.5, cut to 127 or 0x7F, while the grey
             // stays A5A5A5.
             b.SetEnabled(false);
             parent.SetOpacity(0.5f);
         },
         30, 0x7FA5A5A5},
        {"entity scale", [](CButtonEntity& b, CEntity&) { b.SetScale(2); }, 20, 0xFFFFFFFF},
        {"up slot empty", [](CButtonEntity& b, CEntity&) { b.SetSprite(Look::Up, nullptr); }, 0, 0},
        {"over slot empty", [](CButtonEntity& b, CEntity&) { b.SetSprite(Look::Over, nullptr); }, 0, 0},
        {"down slot empty", [](CButtonEntity& b, CEntity&) { b.SetSprite(Look::Down, "NoSuchSprite"); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh parent and button for each case, so no flag or scale carries over from the one
        // before.
        CEntity* parent = manager_->Create<CEntity>();
        CButtonEntity* b = MakeLooks();
        // Attached before the setup runs, so that a change to the parent already reaches the
        // button.
        b->AttachTo(parent);
        c.setup(*b, *parent);
        const std::vector<DrawnQuad> quads = Draw(*b);
        // One empty slot is enough to draw nothing, even the over or down slot of an idle button,
        // whose own look needs only the up sprite.
        if (c.width == 0) {
            EXPECT_TRUE(quads.empty());
            EXPECT_EQ(b->GetCurrentSprite(), nullptr);
        } else {
            ASSERT_EQ(quads.size(), 1u);
            EXPECT_FLOAT_EQ(Width(quads[0]), c.width);
            for (const auto& v : quads[0].v)
                EXPECT_EQ(v.col, c.colour);
        }
        parent->Destroy();
        manager_->Update(0);
    }
}

TEST_F(ButtonEntityTest, DrawsWithTheSpritesAlphaOnlyAndPutsAllFourColoursBack) {
    pgeSprite corners(tex_, 0, 0, 10, 10);
    // Four different colours and alphas, so a colour put back on the wrong corner shows up as well
    // as one that is lost.
    const uint32_t own[4] = {0x80102030, 0xFF405060, 0x10708090, 0x00A0B0C0};
    for (int i = 0; i < 4; ++i)
        corners.SetColor(own[i], i);
    // The button draws its own copy of corners, so this local may end before the manager deletes
    // the button.
    CButtonEntity* b = Make(&corners, &*over_, &*down_);
    const std::vector<DrawnQuad> quads = Draw(*b);
    ASSERT_EQ(quads.size(), 1u);
    // Vertex 0's alpha, white, on every corner.
    for (const auto& v : quads[0].v)
        EXPECT_EQ(v.col, 0x80FFFFFFu);
    // Checked on the button's copy, the sprite whose colours were changed for drawing; corners
    // itself wasn't drawn.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b->GetSprite(Look::Up)->GetColor(i), own[i]) << i;
}

TEST_F(ButtonEntityTest, DrawnAtItsScreenPositionEnlargedWhileHovered) {
    CButtonEntity* b = MakeLooks();
    b->SetXY(100, 50);
    // 20 × 1.5 = 30, so the quad runs from (100, 50) to (130, 80): the upper left corner stays at
    // the button's position and the sprite grows to the right and down.
    b->SetMouseOverScale(1.5f);
    b->OnMouseOver(true);
    const std::vector<DrawnQuad> quads = Draw(*b);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].v[0].x, 100);
    EXPECT_FLOAT_EQ(quads[0].v[0].y, 50);
    EXPECT_FLOAT_EQ(quads[0].v[2].x, 130);
    EXPECT_FLOAT_EQ(quads[0].v[2].y, 80);
    EXPECT_EQ(b->GetCurrentSprite(), b->GetSprite(Look::Over));
}

TEST_F(ButtonEntityTest, TestPointTable) {
    struct Case {
        const char* name;
        std::function<void(CButtonEntity&, CEntity& parent)> setup;
        // The point is in screen coordinates, not relative to the button.
        float x, y;
        bool hit;
    };
    auto none = [](CButtonEntity&, CEntity&) {};
    // The button lies at (100, 100); its rectangle is 100 × 100 around that, so (60, 60) is
    // in the rectangle but off the 4 × 4 sprite.
    const Case cases[] = {
        {"opaque pixel", none, 100.5f, 100.5f, true},
        {"transparent pixel", none, 101.5f, 100.5f, false},
        {"alpha 1", none, 102.5f, 100.5f, true},
        {"last opaque pixel", none, 103.9f, 103.9f, true},
        {"right of the sprite", none, 104.0f, 100.5f, false},
        {"above the sprite", none, 100.5f, 99.9f, false},
        {"scale 2 reaches further", [](CButtonEntity& b, CEntity&) { b.SetScale(2); }, 107.5f, 107.5f, true},
        {"scale 2 maps onto the transparent pixel", [](CButtonEntity& b, CEntity&) { b.SetScale(2); }, 103, 101,
         false},
        {"rotated a quarter turn", [](CButtonEntity& b, CEntity&) { b.SetAngle(kHalfPi); }, 99.5f, 101.5f, false},
        {"rotated a quarter turn, opaque", [](CButtonEntity& b, CEntity&) { b.SetAngle(kHalfPi); }, 99.5f, 100.5f,
         true},
        {"hover scale does not enlarge the hit area",
         [](CButtonEntity& b, CEntity&) {
             // Drawn at scale 4 the sprite would reach from 100 to 116, yet (106, 106) misses: the
             // hit area follows the entity's scale and leaves the hover scale out.
             b.SetMouseOverScale(4);
             b.OnMouseOver(true);
         },
         106, 106, false},
        {"scale 0", [](CButtonEntity& b, CEntity&) { b.SetScaleX(0); }, 100, 100.5f, false},
        {"own opacity 0.0005", [](CButtonEntity& b, CEntity&) { b.SetOpacity(0.0005f); }, 100.5f, 100.5f, false},
        {"own opacity 0.001", [](CButtonEntity& b, CEntity&) { b.SetOpacity(0.001f); }, 100.5f, 100.5f, true},
        {"parent opacity does not count", [](CButtonEntity&, CEntity& p) { p.SetOpacity(0.0005f); }, 100.5f,
         100.5f, true},
        {"hidden", [](CButtonEntity& b, CEntity&) { b.Hide(); }, 100.5f, 100.5f, false},
        {"parent hidden", [](CButtonEntity&, CEntity& p) { p.Hide(); }, 100.5f, 100.5f, false},
        {"invisible", [](CButtonEntity& b, CEntity&) { b.SetVisible(false); }, 100.5f, 100.5f, false},
        {"destroyed", [](CButtonEntity& b, CEntity&) { b.Destroy(); }, 100.5f, 100.5f, false},
        {"rect only: inside, transparent pixel",
         [](CButtonEntity& b, CEntity&) { b.UseRectTestpointOnly(true); }, 101.5f, 100.5f, true},
        {"rect only: outside", [](CButtonEntity& b, CEntity&) { b.UseRectTestpointOnly(true); }, 151, 100, false},
        {"rect only: border", [](CButtonEntity& b, CEntity&) { b.UseRectTestpointOnly(true); }, 150, 150, true},
        {"rect and texture: rectangle", [](CButtonEntity& b, CEntity&) { b.UseRectAndTextureTestpoint(true); }, 60,
         60, true},
        {"rect and texture: pixel outside the rectangle",
         [](CButtonEntity& b, CEntity&) {
             // The 1 × 1 rectangle around (100, 100) ends at 100.5, so x = 102.5 is outside it.
             // The hit comes from the sprite's pixel (2, 0), whose alpha of 1 is enough.
             b.UseRectAndTextureTestpoint(true);
             b.SetRect(0, 0, 1, 1);
             // SetRect places the button as well, so the position has to be set again after it.
             b.SetXY(100, 100);
         },
         102.5f, 100.5f, true},
        {"rect and texture: neither",
         [](CButtonEntity& b, CEntity&) {
             // x = 101.5 is outside the rectangle and falls on the transparent pixel (1, 0), so
             // both tests fail.
             b.UseRectAndTextureTestpoint(true);
             b.SetRect(0, 0, 1, 1);
             b.SetXY(100, 100);
         },
         101.5f, 100.5f, false},
    };
    // For the pixel test a point is taken relative to the button, turned back by its angle and
    // divided by its scale. At scale 2, (103, 101) gives (3, 1) / 2 = (1.5, 0.5), the transparent
    // pixel. After a quarter turn, (99.5, 101.5) gives (-0.5, 1.5), turned back to (1.5, 0.5), the
    // same pixel.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEntity* parent = manager_->Create<CEntity>();
        // One sprite in all three slots, so the result can't depend on the look that a setup
        // brings about.
        CButtonEntity* b = Make(&*hit_, &*hit_, &*hit_);
        b->AttachTo(parent);
        // Together with the position this spans 50 to 150 on both axes: 150 still hits in the
        // rectangle cases and 151 misses.
        b->SetRect(0, 0, 100, 100);
        b->SetXY(100, 100);
        // Runs last, so that a case can override the rectangle, position and parent state set
        // above.
        c.setup(*b, *parent);
        // Nothing has been drawn in this test, so the hit test can't lean on a sprite drawn
        // earlier.
        EXPECT_EQ(b->TestPoint(c.x, c.y), c.hit);
        parent->Destroy();
        manager_->Update(0);
    }
}

TEST_F(ButtonEntityTest, WithoutAnOverSpriteTheHitTestFallsBackToTheSpriteDrawnLastThenTheRectangle) {
    CButtonEntity* b = Make(&*hit_, nullptr, &*hit_);
    b->SetXY(0, 0);
    // Never drawn: the rectangle, (0, 0, 0, 0) since construction.
    EXPECT_TRUE(b->TestPoint(0, 0));
    // That rectangle is the single point (0, 0), border included. The up sprite has an opaque
    // pixel here, but it isn't asked.
    EXPECT_FALSE(b->TestPoint(0.5f, 0.5f));

    // Drawn once with every slot filled, then the over slot emptied: the up sprite drawn last.
    b->SetSprite(Look::Over, &*hit_);
    // An idle button draws its up sprite, which makes that one the sprite drawn last.
    Draw(*b);
    b->SetSprite(Look::Over, nullptr);
    EXPECT_EQ(b->GetCurrentSprite(), b->GetSprite(Look::Up));
    // The pixel test is in use again: (0.5, 0.5) is the opaque pixel (0, 0), and (1.5, 0.5) below
    // is the transparent (1, 0).
    EXPECT_TRUE(b->TestPoint(0.5f, 0.5f));
    EXPECT_FALSE(b->TestPoint(1.5f, 0.5f));

    // The sprite drawn last is emptied: back to the rectangle, never a stale sprite.
    b->SetSprite(Look::Up, "NoSuchSprite");
    // Emptying the slot also clears the record of the sprite drawn last, so the results are those
    // of the start again: only (0, 0) hits.
    EXPECT_EQ(b->GetCurrentSprite(), nullptr);
    EXPECT_FALSE(b->TestPoint(0.5f, 0.5f));
    EXPECT_TRUE(b->TestPoint(0, 0));
}

TEST_F(ButtonEntityTest, SettingASlotReplacesItsSpriteInPlace) {
    CButtonEntity* b = MakeLooks();
    // Makes the up sprite the current one, so that the checks below also cover that pointer across
    // a replacement.
    Draw(*b);
    // Kept through all the changes below, the way a script keeps its handle.
    pgeSprite* handed = b->GetSprite(Look::Up);
    ASSERT_EQ(b->GetCurrentSprite(), handed);
    // The slot holds a copy, not the source sprite itself.
    ASSERT_NE(handed, &*up_);

    b->SetSprite(Look::Up, "Down");
    EXPECT_EQ(b->GetSprite(Look::Up), handed);
    // New contents at the old address: the width goes from 10 to 30 while the pointer, and so the
    // current sprite, is the same.
    EXPECT_EQ(handed->GetWidth(), 30);
    EXPECT_EQ(b->GetCurrentSprite(), handed);

    // Emptied and filled again: still the same object, so a handle kept by a script stays good.
    b->SetSprite(Look::Up, nullptr);
    // The slot reports null while it is empty, but its sprite object lives on, as the next set
    // shows.
    EXPECT_EQ(b->GetSprite(Look::Up), nullptr);
    b->SetSprite(Look::Up, &*over_);
    EXPECT_EQ(b->GetSprite(Look::Up), handed);
    EXPECT_EQ(handed->GetWidth(), 20);
    // A slot set from its own sprite keeps it.
    b->SetSprite(Look::Up, handed);
    EXPECT_EQ(handed->GetWidth(), 20);
    // The button's copies are its own: the sources are untouched by drawing and setting.
    EXPECT_EQ(up_->GetWidth(), 10);
}

TEST_F(ButtonEntityTest, ConstructionFromResourceScriptNames) {
    std::vector<std::string> warnings;
    CButtonEntity* b = nullptr;
    // Made inside the lambda so that warnings from the constructor are caught, with the pointer
    // carried out through b.
    for (const std::string& e : log_->NewEntries([&] { b = new CButtonEntity("Up", "Over", "", "named", nullptr); }))
        warnings.push_back(e);
    // The message is built only when the check fails, so front() isn't called on an empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_NE(b->GetSprite(Look::Up), nullptr);
    EXPECT_EQ(b->GetSprite(Look::Up)->GetWidth(), 10);
    EXPECT_NE(b->GetSprite(Look::Up), &*up_);
    EXPECT_EQ(b->GetSprite(Look::Over)->GetWidth(), 20);
    EXPECT_EQ(b->GetSprite(Look::Down), nullptr);
    // The up sprite is there, but the empty down slot keeps the whole button from being drawn.
    EXPECT_TRUE(Draw(*b).empty());

    CButtonEntity* unknown = nullptr;
    // An unknown name gives a warning with that name in it and leaves the slot empty; construction
    // itself succeeds.
    const auto entries = log_->NewEntries([&] { unknown = new CButtonEntity("Up", "Over", "Missing", "u", nullptr); });
    EXPECT_TRUE(Mentions(entries, "Warning")) << testing::PrintToString(entries);
    EXPECT_TRUE(Mentions(entries, "Missing"));
    EXPECT_EQ(unknown->GetSprite(Look::Down), nullptr);
}

TEST_F(ButtonEntityTest, ConstructionPlacesNamesAndQueuesTheButton) {
    // Every property is set away from what a plain sprite is likely to have, so a copy that skips
    // one differs from its source.
    pgeSprite source(tex_, 1, 2, 3, 3);
    source.SetHotSpot(1, 1);
    source.SetFlip(true, false);
    source.SetZ(0.25f);
    source.SetBlendMode(BLEND_COLORADD);
    const std::size_t pending = manager_->GetPendingCount();
    CButtonEntity* b = Make(&source, &source, &source);
    // A new button waits in the pending queue; no update has run here, so the count rises by
    // exactly one.
    EXPECT_EQ(manager_->GetPendingCount(), pending + 1);
    EXPECT_EQ(b->GetName(), "b");
    EXPECT_EQ(b->GetX(), 0.0f);
    // The button's own depth, set by construction. It has nothing to do with the sprite's z of
    // 0.25, which is copied along with the sprite.
    EXPECT_EQ(b->GetZ(), 1.0f);
    EXPECT_TRUE(manager_->IsDirty());
    const pgeSprite* copy = b->GetSprite(Look::Down);
    EXPECT_EQ(copy->GetTexture(), source.GetTexture());
    EXPECT_EQ(copy->GetHotX(), 1.0f);
    EXPECT_EQ(copy->GetZ(), 0.25f);
    EXPECT_EQ(copy->GetBlendMode(), BLEND_COLORADD);
    // Texture coordinates carry both the cut-out at (1, 2) and the flip, so comparing all four
    // vertices covers the two together.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy->GetQuad().v[i].tx, source.GetQuad().v[i].tx);
        EXPECT_EQ(copy->GetQuad().v[i].ty, source.GetQuad().v[i].ty);
    }
    // Each starts as the opposite of what is expected, so a GetFlip that wrote nothing would fail.
    bool flipX = false, flipY = true;
    copy->GetFlip(&flipX, &flipY);
    EXPECT_TRUE(flipX);
    EXPECT_FALSE(flipY);

    // Without a manager nothing is made.
    manager_.reset();
    // The constructor throws, and new then releases the memory by itself, so nothing is left
    // behind.
    EXPECT_THROW(Make(&source, &source, &source), std::logic_error);
}

TEST_F(ButtonEntityTest, TheTitleIsMadeOnFirstUseAsAChildAboveTheButton) {
    CButtonEntity* b = MakeLooks();
    b->SetXY(40, 30);
    // These reads come before EnsureTitle on purpose: none of them may create the title.
    EXPECT_EQ(b->GetTitle(), "");
    EXPECT_FALSE(b->HasChilds());
    EXPECT_EQ(b->GetTitleEntity(), nullptr);

    CTextEntity* title = b->EnsureTitle();
    EXPECT_EQ(b->EnsureTitle(), title);
    EXPECT_EQ(title->GetParent(), b);
    // The title's own z of 1 counts from its button, which is at 1 as well, so its screen z is 2
    // and it lies above the button.
    EXPECT_EQ(title->GetZ(), 1.0f);
    EXPECT_EQ(title->GetScrZ(), 2.0f);
    // The title has no offset of its own across, so it appears at the button's x of 40.
    EXPECT_EQ(title->GetScrX(), 40.0f);
    b->SetTitle("Play");
    EXPECT_EQ(b->GetTitle(), "Play");
    EXPECT_EQ(title->GetText(), "Play");

    title->SetColor(0xFF0000FF);
    // A highlight colour different from the normal one, so that the switch on hover and the switch
    // back can both be seen.
    title->SetHighlightColor(0xFF00FF00);
    b->OnMouseOver(true);
    EXPECT_EQ(title->GetCurrentColor(), 0xFF00FF00u);
    b->OnMouseOver(false);
    EXPECT_EQ(title->GetCurrentColor(), 0xFF0000FFu);

    // The title goes with its button.
    b->Destroy();
    // Read before an update runs: after Destroy the title is only marked, and the pointer is good
    // until the manager deletes it.
    EXPECT_TRUE(title->IsDestroyed());
}

TEST_F(ButtonEntityTest, HoverReportsAndHandlers) {
    // A local, so it is gone before TearDown deletes the button. A listener may die first, as the
    // last test shows.
    LogListener listener;
    CButtonEntity* b = MakeLooks(&listener);
    PelorinEngine::GetScriptManager().DoString(R"(
        hoverLog = ''
        function Entered() hoverLog = hoverLog .. 'E' end
        HoverObject = {Left = function(self) hoverLog = hoverLog .. 'L' end}
    )");
    // A plain function for entering and a method with its object for leaving, so both kinds of
    // handler are run.
    b->SetEventHandlerOnEnter("Entered");
    b->SetEventHandlerOnLeave("Left", luabind::globals(PelorinEngine::GetScriptManager().GetState())["HoverObject"]);
    auto handlers = [] {
        return luabind::object_cast<std::string>(
            luabind::globals(PelorinEngine::GetScriptManager().GetState())["hoverLog"]);
    };

    // Each call is made twice to part the two ways of reporting: script handlers run only when the
    // hover state changes, giving "EL", while the listener hears every call and logs four entries.
    b->OnMouseOver(true);
    b->OnMouseOver(true);
    b->OnMouseOver(false);
    b->OnMouseOver(false);
    EXPECT_EQ(handlers(), "EL");
    EXPECT_EQ(listener.log, (std::vector<std::string>{"enter b", "enter b", "leave b", "leave b"}));
    EXPECT_FALSE(b->IsMouseOver());

    // Paused, through an ancestor: nothing at all.
    CEntity* parent = manager_->Create<CEntity>();
    b->AttachTo(parent);
    // Only the parent is stopped. The button counts as paused through it and ignores hover and
    // click alike: no report, no handler, no change of state.
    parent->Stop();
    listener.log.clear();
    b->OnMouseOver(true);
    b->OnLeftButton(true);
    EXPECT_TRUE(listener.log.empty());
    EXPECT_FALSE(b->IsMouseOver());
    EXPECT_FALSE(b->IsPressed());
    EXPECT_EQ(handlers(), "EL");
}

TEST_F(ButtonEntityTest, StopLeavesAndUnpressesThenGoEntersWhenThePointerIsOver) {
    LogListener listener;
    // The sprite with known pixels in each slot, because Go below tests the pointer against it.
    CButtonEntity* b = Make(&*hit_, &*hit_, &*hit_, &listener);
    b->SetXY(100, 100);
    b->OnMouseOver(true);
    b->SetPressed(true);
    // Drops the reports of the setup, so that the log holds only what Stop and Go cause.
    listener.log.clear();

    b->Stop();
    EXPECT_FALSE(b->IsPressed());
    EXPECT_FALSE(b->IsMouseOver());
    EXPECT_TRUE(b->IsPaused());
    // Stop reports the leave but no depress, although it released the button as well.
    EXPECT_EQ(listener.log, std::vector<std::string>{"leave b"});
    // Stopping again tells nothing: the button is paused already.
    b->Stop();
    EXPECT_EQ(listener.log.size(), 1u);

    // Go looks up the pointer position itself. (300, 300) is far from the sprite at (100, 100), so
    // the button isn't entered.
    impl_->Input_SetMouseCoords(300, 300);
    b->Go();
    EXPECT_FALSE(b->IsPaused());
    EXPECT_FALSE(b->IsMouseOver());
    // Not paused now: the listener hears of the leave again, though nothing changed.
    b->Stop();
    // Over the opaque pixel (0, 0), so this Go enters the button without a call to OnMouseOver
    // from the test.
    impl_->Input_SetMouseCoords(100.5f, 100.5f);
    b->Go();
    EXPECT_TRUE(b->IsMouseOver());
    // One leave for each Stop that found the button running, then the enter from the second Go.
    // The first Go and the repeated Stop added nothing.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"leave b", "leave b", "enter b"}));
}

TEST_F(ButtonEntityTest, AListenerDeletedWhileTheButtonLivesOnHearsNothing) {
    // Held by a unique_ptr so that it can be deleted in the middle of the test, before the button.
    auto screen = std::make_unique<LogListener>();
    CButtonEntity* b = MakeLooks(screen.get());
    b->OnMouseOver(true);
    ASSERT_EQ(screen->log.size(), 1u);
    screen.reset();
    // Under AddressSanitizer a call into the deleted listener would stop here.
    b->OnMouseOver(false);
    b->OnLeftButton(true);
    b->OnLeftButton(false);
    // The button still follows the pointer for itself; only the reports stop.
    EXPECT_FALSE(b->IsMouseOver());
}

} // namespace
