// The GUI entity's rectangle (half-open, centred again when the entity moves) and which of
// several overlapping GUI entities takes the pointer: only one drawn above covers, and only
// while it counts as shown and running. Buttons are driven through the real loop in the
// application suite.
#include "platform/PgeTestSupport.h"

#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/Entity/GUI/GUIEntity.h"
#include "EntityManager/EntityManager.h"

#include <functional>
#include <memory>
#include <string>

using PelorinEngine::CEntity;
using PelorinEngine::CGUIEntity;
using PelorinEngine::EntityManager;

namespace {

// Writes "+<name>" and "-<name>" for every hover change it is told of.
class HoverProbe final : public CGUIEntity {
public:
    HoverProbe(std::string* log, const char* name) : log_(log) { SetName(name); }
    void OnMouseOver(bool entered) override { *log_ += (entered ? "+" : "-") + GetName(); }

private:
    std::string* log_;
};

class GUIEntityTest : public pgetest::RecordingFixture {
protected:
    void TearDown() override {
        PelorinEngine::SetGUIPointerSource(nullptr);
        manager_.reset();
        RecordingFixture::TearDown();
    }

    // 100 × 100 around (100, 100).
    HoverProbe* Probe(const char* name, CEntity* parent = nullptr) {
        auto* e = manager_->Create<HoverProbe>(&log_, name);
        e->AttachTo(parent);
        e->SetRect(0, 0, 100, 100);
        e->SetXY(100, 100);
        return e;
    }
    static void PointAt(float x, float y) {
        PelorinEngine::SetGUIPointerSource([x, y] { return pgeVector(x, y); });
    }
    // Each entity's Update when the manager would run it.
    static void UpdateActive(std::initializer_list<CGUIEntity*> entities) {
        for (CGUIEntity* e : entities)
            if (e->IsActive())
                e->Update(0);
    }

    std::string log_;
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
};

TEST_F(GUIEntityTest, TheRectangleIsHalfOpenAndFollowsTheEntity) {
    CGUIEntity* e = manager_->Create<CGUIEntity>();
    e->SetRect(0, 0, 100, 50);
    e->SetXY(300, 200);
    EXPECT_EQ(e->GetLeft(), 250.0f);
    EXPECT_EQ(e->GetTop(), 175.0f);
    EXPECT_EQ(e->GetRight(), 350.0f);
    EXPECT_EQ(e->GetBottom(), 225.0f);
    const struct {
        float x, y;
        bool hit;
    } points[] = {
        {250, 175, true}, {349.9f, 224.9f, true}, {350, 200, false},
        {300, 225, false}, {249.9f, 200, false}, {300, 174.9f, false},
    };
    for (const auto& p : points)
        EXPECT_EQ(e->TestPoint(p.x, p.y), p.hit) << p.x << ", " << p.y;

    // A parent's move reaches the child's rectangle; SetRectSize centres on the screen position.
    CEntity* parent = manager_->Create<CEntity>();
    e->AttachTo(parent);
    parent->SetXY(10, 20);
    EXPECT_EQ(e->GetLeft(), 260.0f);
    EXPECT_EQ(e->GetBottom(), 245.0f);
    e->SetRectSize(40, 10);
    EXPECT_EQ(e->GetLeft(), 290.0f);
    EXPECT_EQ(e->GetTop(), 215.0f);
    EXPECT_EQ(e->GetRight(), 330.0f);
    EXPECT_EQ(e->GetBottom(), 225.0f);
}

TEST_F(GUIEntityTest, OnlyAGUIEntityDrawnAboveCovers) {
    // A lies at screen z 1 on layer 0; the pointer is over both A and B.
    const struct {
        const char* name;
        std::function<void(CGUIEntity& b, CEntity& bParent)> setup;
        bool aHovered, bHovered;
    } cases[] = {
        {"B higher z", [](CGUIEntity& b, CEntity&) { b.SetZ(2); }, false, true},
        {"B lower z", [](CGUIEntity& b, CEntity&) { b.SetZ(0.5f); }, true, false},
        {"equal z: neither covers", [](CGUIEntity& b, CEntity&) { b.SetZ(1); }, true, true},
        {"B on a higher layer, lower z",
         [](CGUIEntity& b, CEntity&) {
             b.SetLayer(1);
             b.SetZ(0);
         },
         false, true},
        {"B's parent on a higher layer", [](CGUIEntity&, CEntity& p) { p.SetLayer(1); }, false, true},
        {"B paused", [](CGUIEntity& b, CEntity&) { b.SetZ(2); b.Stop(); }, true, false},
        {"B's parent paused", [](CGUIEntity& b, CEntity& p) { b.SetZ(2); p.Stop(); }, true, false},
        // Hidden or invisible, B is still updated: nothing covers it, so it is hovered too.
        {"B hidden", [](CGUIEntity& b, CEntity&) { b.SetZ(2); b.Hide(); }, true, true},
        {"B's parent hidden", [](CGUIEntity& b, CEntity& p) { b.SetZ(2); p.Hide(); }, true, true},
        {"B invisible", [](CGUIEntity& b, CEntity&) { b.SetZ(2); b.SetVisible(false); }, true, true},
        {"B destroyed", [](CGUIEntity& b, CEntity&) { b.SetZ(2); b.Destroy(); }, true, false},
        {"B elsewhere", [](CGUIEntity& b, CEntity&) { b.SetZ(2); b.SetXY(400, 400); }, true, false},
    };
    PointAt(120, 120);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEntity* parent = manager_->Create<CEntity>();
        HoverProbe* a = Probe("A", parent);
        a->SetZ(1);
        CEntity* bParent = manager_->Create<CEntity>();
        bParent->AttachTo(parent);
        HoverProbe* b = Probe("B", bParent);
        c.setup(*b, *bParent);
        UpdateActive({a, b});
        EXPECT_EQ(a->IsHovered(), c.aHovered);
        EXPECT_EQ(b->IsHovered(), c.bHovered);
        parent->Destroy();
        manager_->Update(0);
        manager_->Update(0);
    }
}

TEST_F(GUIEntityTest, ACoveredEntityLetsGoOfTheHoverItselfAndTellsNoOne) {
    HoverProbe* a = Probe("A");
    HoverProbe* b = Probe("B");
    a->SetZ(2);
    PointAt(120, 120);
    UpdateActive({a, b});
    EXPECT_EQ(log_, "+A");

    // B comes above: it takes the hover without telling A; A lets go on its own update.
    b->SetZ(3);
    UpdateActive({b});
    EXPECT_EQ(log_, "+A+B");
    EXPECT_TRUE(a->IsHovered());
    UpdateActive({a});
    EXPECT_EQ(log_, "+A+B-A");
    EXPECT_FALSE(a->IsHovered());

    // Off both: B leaves; A, not hovered, is told nothing.
    PointAt(300, 300);
    UpdateActive({a, b});
    EXPECT_EQ(log_, "+A+B-A-B");
    UpdateActive({a, b});
    EXPECT_EQ(log_, "+A+B-A-B");
}

} // namespace
