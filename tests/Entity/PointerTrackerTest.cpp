// The pointer tracker on its own, fed one frame of pointer input at a time: hover, clicks
// (a release told while hovered), covers, the two families' release and press rules, owners
// deleted by their own notifications, and the hit rules at their edge pixels.
#include "EntityManager/Entity/GUI/PointerTracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using PelorinEngine::HitsClosedRect;
using PelorinEngine::HitsHalfOpenRect;
using PelorinEngine::PointerFrame;
using PelorinEngine::PointerTracker;

namespace {

using Journal = std::vector<std::string>;

// A 100 × 100 square at the origin (closed rule), which writes every notification to a
// journal and "click" for a left release told while still hovered, as a control acts.
class Square final : public PointerTracker::Target {
public:
    Square(Journal& journal, const PointerTracker& tracker) : journal_(journal), tracker_(tracker) {}

    bool Hits(const pgeVector& p) override { return HitsClosedRect(p.x, p.y, 0, 0, 100, 100); }
    bool IsCovered(const pgeVector&) override { return covered; }
    void MouseOver(bool entered) override { Note(entered ? "enter" : "leave"); }
    void LeftButton(bool pressed) override {
        const bool click = !pressed && tracker_.IsLeftPressed() && tracker_.IsHovered();
        Note(pressed ? "down" : "up");
        if (click)
            Note("click");
    }
    void RightButton(bool pressed) override { Note(pressed ? "rdown" : "rup"); }

    bool covered = false;
    std::function<void(const std::string&)> after;

private:
    void Note(const std::string& what) {
        journal_.push_back(what);
        if (after)
            after(what);
    }

    Journal& journal_;
    const PointerTracker& tracker_;
};

// Frames of words: "in"/"out" place the pointer on or off the square, "down"/"up" (left) and
// "rdown"/"rup" (right) change the buttons as the platform reports them, "cover"/"uncover"
// put something above the square. A button stays held from its "down" to its "up";
// "lost" lets the left one go without its release being seen (it came while nobody looked).
class Script {
public:
    explicit Script(Square& square) : square_(square) {}

    // One frame per "|"-separated group.
    bool Play(PointerTracker& tracker, const std::string& frames, const std::weak_ptr<void>& life) {
        std::istringstream in(frames);
        std::string group;
        while (std::getline(in, group, '|')) {
            PointerFrame f;
            std::istringstream words(group);
            std::string w;
            while (words >> w)
                Word(w, f);
            f.position = position_;
            f.left.held = leftHeld_;
            f.right.held = rightHeld_;
            if (!tracker.Update(square_, f, life))
                return false;
        }
        return true;
    }

private:
    void Word(const std::string& w, PointerFrame& f) {
        if (w == "in")
            position_ = pgeVector(50, 50);
        else if (w == "out")
            position_ = pgeVector(300, 300);
        else if (w == "down")
            f.left.wentDown = leftHeld_ = true;
        else if (w == "up")
            f.left.wentUp = true, leftHeld_ = false;
        else if (w == "lost")
            leftHeld_ = false;
        else if (w == "rdown")
            f.right.wentDown = rightHeld_ = true;
        else if (w == "rup")
            f.right.wentUp = true, rightHeld_ = false;
        else if (w == "cover" || w == "uncover")
            square_.covered = w == "cover";
        else
            ADD_FAILURE() << "unknown word " << w;
    }

    Square& square_;
    pgeVector position_{300, 300};
    bool leftHeld_ = false, rightHeld_ = false;
};

std::string Joined(const Journal& journal) {
    std::string all;
    for (const std::string& s : journal)
        all += (all.empty() ? "" : " ") + s;
    return all;
}

struct Case {
    const char* frames;
    const char* control;  // what a GUI control hears
    const char* entity;   // what a GUI entity (list box) hears
    bool hovered;
};

TEST(PointerTrackerTest, FramesAndWhatEachFamilyHears) {
    const Case cases[] = {
        {"in | | out | out", "enter leave", "enter leave", false},
        {"in | down | up", "enter down up click", "enter down up click", true},
        {"in down up", "enter down up click", "enter down up click", true},
        {"in | down | out | up", "enter down leave up", "enter down leave up", false},
        {"in | down | out | in | up", "enter down leave enter up click", "enter down leave enter up click", true},
        {"out down | in | up", "enter", "enter", true},
        {"in rdown | rup", "enter rdown rup", "enter rdown rup", true},
        // Covered: the hover goes, presses and releases wait for the cover to go.
        {"in | cover down | up", "enter leave", "enter leave", false},
        {"in down | cover | up | uncover", "enter down leave enter up click", "enter down leave enter", true},
        {"in down | cover | out up | uncover", "enter down leave up", "enter down leave up", false},
        // A release nobody saw: a control takes the button being up for it, an entity waits
        // for the next release it sees, and tells every press meanwhile.
        {"in down | lost | ", "enter down up click", "enter down", true},
        {"in down | lost | down | up", "enter down up click down up click", "enter down down up click", true},
    };
    for (const auto& k : cases) {
        for (const bool control : {true, false}) {
            SCOPED_TRACE(::testing::Message() << k.frames << (control ? " (control)" : " (entity)"));
            Journal journal;
            PointerTracker tracker(control ? PointerTracker::kControlRules : PointerTracker::kGUIEntityRules);
            Square square(journal, tracker);
            Script script(square);
            const auto owner = std::make_shared<int>();
            EXPECT_TRUE(script.Play(tracker, k.frames, owner));
            EXPECT_EQ(Joined(journal), control ? k.control : k.entity);
            EXPECT_EQ(tracker.IsHovered(), k.hovered);
        }
    }
}

// The owner, and the tracker with it, goes in one of its notifications: the update ends there
// and says so, touching nothing of the tracker after that.
TEST(PointerTrackerTest, AnOwnerDeletedByItsNotificationEndsTheUpdate) {
    const struct {
        const char* frames;
        const char* deletedAt;
        const char* heard;
    } cases[] = {
        {"in", "enter", "enter"},
        {"in down", "down", "enter down"},
        {"in down up", "up", "enter down up click"},
        {"in | out", "leave", "enter leave"},
        {"in | cover", "leave", "enter leave"},
        {"in rdown", "rdown", "enter rdown"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.frames);
        Journal journal;
        auto tracker = std::make_unique<PointerTracker>(PointerTracker::kControlRules);
        Square square(journal, *tracker);
        Script script(square);
        auto owner = std::make_shared<int>();
        const std::weak_ptr<void> life = owner;
        square.after = [&](const std::string& what) {
            if (what == k.deletedAt) {
                owner.reset();
                tracker.reset();
            }
        };
        PointerTracker* const watched = tracker.get();
        EXPECT_FALSE(script.Play(*watched, k.frames, life));
        EXPECT_EQ(tracker, nullptr);
        EXPECT_EQ(Joined(journal), k.heard);
    }
}

TEST(PointerTrackerTest, HitRulesAtTheEdgePixels) {
    // Both rectangles cover 10..30 × 20..60.
    const struct {
        float x, y;
        bool closed, halfOpen;
    } points[] = {
        {10, 20, true, true},       {30, 60, true, false},     {30, 40, true, false},
        {20, 60, true, false},      {29.99f, 59.99f, true, true}, {9.99f, 40, false, false},
        {20, 19.99f, false, false}, {30.01f, 40, false, false}, {20, 60.01f, false, false},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(HitsClosedRect(p.x, p.y, 10, 20, 20, 40), p.closed);
        EXPECT_EQ(HitsHalfOpenRect(p.x, p.y, 10, 20, 30, 60), p.halfOpen);
    }
    // An empty rectangle: the closed rule keeps its single point, the half-open one none.
    EXPECT_TRUE(HitsClosedRect(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(HitsHalfOpenRect(0, 0, 0, 0, 0, 0));
}

} // namespace
