// The hint: five sparkles around a point, their circling, the burst three seconds later or on
// FadeOut, restarts, and sparkles that were destroyed from elsewhere.
#include "platform/PgeTestSupport.h"

#include "EntityManager/Entity/Particles/ParticleSystemEntity.h"
#include "EntityManager/Entity/SpriteLookup.h"
#include "EntityManager/EntityManager.h"
#include "game/Hint.h"
#include "platform/ResourceFiles.h"
#include "platform/pgeParticleSystem.h"
#include "platform/pgeSprite.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::CParticleSystemEntity;
using PelorinEngine::EntityManager;
using PelorinEngine::Hint;

namespace {

// Differs from the burst's rate of 300, so an emission rate alone tells whether a sparkle still
// runs on its file's values or has burst.
constexpr int kFileRate = 15;
constexpr double kPi = 3.14159265358979323846;

// An endless emitter, as a hint's sparkles are before their burst.
std::string SparkleFile() {
    // Value-initialised, so the fields not set below are zero in the file.
    pgeParticleSystemInfo info{};
    info.nEmissionRate = kFileRate;
    info.fSystemLife = -1.0f;
    info.fParticleLifeMin = 0.4f;
    info.fParticleLifeMax = 0.8f;
    info.fSpreadAngle = 6.2831855f;
    info.fSpeedMin = 5.0f;
    info.fSpeedMax = 15.0f;
    info.fSizeStart = info.fSizeEnd = 1.0f;
    info.colStart = info.colEnd = pgeColorRGB(1.0f, 1.0f, 1.0f, 1.0f);
    // The file is the plain memory image of the struct, so its size and layout follow the struct
    // the tests are built with.
    std::string bytes(sizeof info, '\0');
    std::memcpy(bytes.data(), &info, sizeof info);
    return bytes;
}

// Gives each test a hint that the manager has already taken in but that has not been shown. The
// particle file, the app folder and the sprite lookup are ready before a test shows the hint,
// because showing it builds the sparkles from them.
class HintTest : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        pgetest::WriteFile(dir_ / "Data/Particles/Hint.psi", SparkleFile());
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        sprite_ = std::make_unique<pgeSprite>(0, 0.0f, 0.0f, 8.0f, 8.0f);
        PelorinEngine::SetSpriteLookup(
            [this](const std::string& name) { return name == "HintNewParticle" ? sprite_.get() : nullptr; });
        hint_ = Hint::Create();
        // A step of zero seconds takes the hint out of the pending queue without letting time
        // pass. Later pending counts therefore leave the hint out.
        manager_->Update(0.0f);
    }
    void TearDown() override {
        // The manager goes first because its sparkles' particle systems point at sprite_. The
        // lookup is cleared next, as it captures this fixture and hands out the same sprite.
        manager_.reset();
        PelorinEngine::SetSpriteLookup({});
        sprite_.reset();
        ResourceFiles::SetAppFolderForTests("");
        RecordingFixture::TearDown();
    }

    // The listed sparkles that still exist.
    std::vector<CParticleSystemEntity*> Sparkles() const {
        // The result holds plain pointers in the order of the hint's list. They are good only
        // until an Update deletes a destroyed sparkle, so tests fetch them again after updating.
        std::vector<CParticleSystemEntity*> live;
        for (const auto& ref : hint_->GetSparkles())
            if (!ref.Expired())
                live.push_back(ref.Get());
        return live;
    }
    // One rate for each sparkle that still exists. Comparing the result with a vector of five
    // therefore checks the number of sparkles along with their rates.
    std::vector<int> Rates() const {
        std::vector<int> rates;
        for (CParticleSystemEntity* s : Sparkles())
            rates.push_back(s->GetParticleSystem()->info.nEmissionRate);
        return rates;
    }
    static void ExpectBurst(const CParticleSystemEntity* sparkle) {
        const pgeParticleSystem* system = sparkle->GetParticleSystem();
        const pgeParticleSystemInfo& info = system->info;
        EXPECT_EQ(info.nEmissionRate, 300);
        EXPECT_EQ(info.fSystemLife, 0.7f);
        EXPECT_EQ(info.fParticleLifeMin, 0.8f);
        EXPECT_EQ(info.fParticleLifeMax, 1.8f);
        EXPECT_EQ(info.fSpreadAngle, 6.2831855f);
        EXPECT_EQ(info.fSpeedMin, 10.0f);
        EXPECT_EQ(info.fSpeedMax, 30.0f);
        EXPECT_GE(system->GetAge(), 0.0f) << "fired again, with an end this time";
    }

    pgetest::TempDir dir_;
    std::unique_ptr<pgeSprite> sprite_;
    // Made with the fixture, before SetUp runs, since Hint::Create throws when there is no
    // manager.
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
    Hint* hint_ = nullptr;
};

TEST_F(HintTest, IsQueuedPausedAndNeedsAnEntityManager) {
    EXPECT_EQ(manager_->GetEntityCount(), 1u);
    EXPECT_EQ(manager_->GetEntity(0), hint_);
    EXPECT_TRUE(hint_->IsPaused());
    EXPECT_TRUE(hint_->GetSparkles().empty());
    // A whole second passes, yet the time stays at 0 instead of reaching -1: a paused hint does
    // not count down.
    manager_->Update(1.0f);
    EXPECT_EQ(hint_->GetRemainingTime(), 0.0f);

    // The hint belonged to this manager, so hint_ is not used again in this test.
    EntityManager* kept = manager_.release();
    delete kept;
    EXPECT_THROW(Hint::Create(), std::logic_error);
    manager_ = std::make_unique<EntityManager>();
}

TEST_F(HintTest, ShowAtPointPlacesFiveSparklesOnACircleStartingToTheRight) {
    // The parent's offset keeps the hint's screen position apart from its own: to appear at (200,
    // 300) under a parent at (100, 50), its own position has to be (100, 250).
    CEntity* field = manager_->Create<CEntity>();
    field->SetXY(100.0f, 50.0f);
    hint_->AttachTo(field);
    hint_->SetLayer(7.0f);
    hint_->Hide();
    manager_->Render();  // sorts the render list, so the new z shows as a pending re-sort
    ASSERT_FALSE(manager_->IsDirty());

    hint_->ShowAtPoint(200.0f, 300.0f, 50.0f, -1.0f);

    const std::vector<CParticleSystemEntity*> sparkles = Sparkles();
    ASSERT_EQ(sparkles.size(), 5u);
    // Offsets from the hint on a circle of radius 70, in steps of 72 degrees. The second, for
    // example, is 70 * cos 72° = 21.63 and 70 * sin 72° = 66.57.
    const struct {
        float x, y;
    } expected[] = {{70.0f, 0.0f}, {21.63f, 66.57f}, {-56.63f, 41.14f}, {-56.63f, -41.14f}, {21.63f, -66.57f}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sparkles[i]->GetX(), expected[i].x, 0.01f);
        EXPECT_NEAR(sparkles[i]->GetY(), expected[i].y, 0.01f);
        EXPECT_EQ(sparkles[i]->GetParent(), hint_);
        EXPECT_EQ(sparkles[i]->GetParticleSystem()->GetSprite(), sprite_.get());
        EXPECT_EQ(sparkles[i]->GetParticleSystem()->info.nEmissionRate, kFileRate);
    }
    // The first sparkle sits at angle 0, where cosine and sine are exactly 1 and 0, so no
    // tolerance is needed. On the screen that makes 200 + 70 = 270.
    EXPECT_EQ(sparkles[0]->GetX(), 70.0f);
    EXPECT_EQ(sparkles[0]->GetY(), 0.0f);
    EXPECT_EQ(sparkles[0]->GetScrX(), 270.0f);
    EXPECT_EQ(hint_->GetChildren().size(), 5u);
    EXPECT_EQ(manager_->GetPendingCount(), 6u) << "the field and the sparkles, each queued once";

    EXPECT_EQ(hint_->GetScrX(), 200.0f);
    EXPECT_EQ(hint_->GetScrY(), 300.0f);
    EXPECT_EQ(hint_->GetZ(), 50.0f);
    // The layer of -1 passed above keeps the one set before; the 12 passed in the second call
    // replaces it.
    EXPECT_EQ(hint_->GetLayer(), 7.0f);
    EXPECT_TRUE(manager_->IsDirty());
    EXPECT_TRUE(hint_->IsVisible());
    EXPECT_FALSE(hint_->IsPaused());
    EXPECT_EQ(hint_->GetRemainingTime(), 3.0f);

    hint_->ShowAtPoint(0.0f, 0.0f, 0.0f, 12.0f);
    EXPECT_EQ(hint_->GetLayer(), 12.0f);
}

TEST_F(HintTest, ShowAtTakesTheEntitysScreenPointJustAboveIt) {
    CEntity* parent = manager_->Create<CEntity>();
    parent->SetXY(10.0f, 20.0f);
    parent->SetZ(3.0f);
    CEntity* target = manager_->Create<CEntity>();
    target->AttachTo(parent);
    target->SetXY(5.0f, 6.0f);
    target->SetZ(7.0f);
    hint_->SetLayer(4.0f);

    // A null entity is ignored: the hint stays paused and gets no sparkles.
    hint_->ShowAt(nullptr);
    EXPECT_TRUE(hint_->GetSparkles().empty());
    EXPECT_TRUE(hint_->IsPaused());

    hint_->ShowAt(target);
    // Screen positions add up along the parents: 10 + 5 = 15 across and 20 + 6 = 26 down. The
    // expected z of 60 lies above the target even with its parent's z added, 3 + 7 = 10.
    EXPECT_EQ(hint_->GetScrX(), 15.0f);
    EXPECT_EQ(hint_->GetScrY(), 26.0f);
    EXPECT_EQ(hint_->GetZ(), 60.0f);
    EXPECT_EQ(hint_->GetLayer(), 4.0f);
    EXPECT_EQ(Sparkles().size(), 5u);
}

TEST_F(HintTest, WithHalfSecondStepsTheBurstComesInTheSixthUpdate) {
    hint_->ShowAtPoint(200.0f, 300.0f, 50.0f, -1.0f);
    // The time falls from 3.0 through 2.5, 2.0, 1.5 and 1.0 to 0.5, and the sixth step brings it
    // to 0. Halves are exact in a float, so the comparisons can be exact too.
    for (int update = 1; update <= 5; ++update) {
        manager_->Update(0.5f);
        EXPECT_EQ(Rates(), std::vector<int>(5, kFileRate)) << "update " << update;
    }
    EXPECT_EQ(hint_->GetRemainingTime(), 0.5f);
    manager_->Update(0.5f);
    EXPECT_EQ(hint_->GetRemainingTime(), 0.0f);
    for (CParticleSystemEntity* sparkle : Sparkles())
        ExpectBurst(sparkle);

    // The time runs on below zero without a second burst.
    Sparkles()[0]->GetParticleSystem()->info.nEmissionRate = 5;
    // The rate of 5 is a marker: a second burst would set it back to 300.
    manager_->Update(0.5f);
    EXPECT_EQ(hint_->GetRemainingTime(), -0.5f);
    EXPECT_EQ(Sparkles()[0]->GetParticleSystem()->info.nEmissionRate, 5);
}

TEST_F(HintTest, SparklesCircleHalfATurnPerSecond) {
    hint_->ShowAtPoint(0.0f, 0.0f, 0.0f, -1.0f);
    manager_->Update(0.25f);
    const std::vector<CParticleSystemEntity*> sparkles = Sparkles();
    ASSERT_EQ(sparkles.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Sparkle i starts at i * 72 degrees, and a quarter second at half a turn per second adds
        // 45. The first one thus moves from (70, 0) to about (49.5, 49.5).
        const double angle = static_cast<double>(i) * 2.0 * kPi / 5.0 + kPi / 4.0;
        EXPECT_NEAR(sparkles[i]->GetX(), 70.0 * std::cos(angle), 1e-3);
        EXPECT_NEAR(sparkles[i]->GetY(), 70.0 * std::sin(angle), 1e-3);
    }
}

TEST_F(HintTest, ASecondShowBeforeTheBurstReplacesTheSparklesAndRestartsTheTime) {
    hint_->ShowAtPoint(200.0f, 300.0f, 50.0f, -1.0f);
    manager_->Update(0.5f);
    manager_->Update(0.5f);
    // Taken before the second show, which puts new sparkles in the list. The old ones are only
    // marked as destroyed until the next Update, so these pointers may be read up to then.
    const std::vector<CParticleSystemEntity*> old = Sparkles();

    hint_->ShowAtPoint(400.0f, 100.0f, 50.0f, -1.0f);
    EXPECT_EQ(hint_->GetRemainingTime(), 3.0f);
    for (CParticleSystemEntity* sparkle : old)
        EXPECT_TRUE(sparkle->IsDestroyed());
    const std::vector<CParticleSystemEntity*> fresh = Sparkles();
    ASSERT_EQ(fresh.size(), 5u);
    for (CParticleSystemEntity* sparkle : fresh)
        EXPECT_FALSE(sparkle->IsDestroyed());

    // Two seconds were left before the second show. Had the time run on, the burst would come in
    // the fourth of these updates; five quiet ones prove the restart.
    for (int update = 1; update <= 5; ++update)
        manager_->Update(0.5f);
    EXPECT_EQ(hint_->GetChildren().size(), 5u) << "the old sparkles are gone";
    EXPECT_EQ(Rates(), std::vector<int>(5, kFileRate));
    manager_->Update(0.5f);
    EXPECT_EQ(Rates(), std::vector<int>(5, 300));
}

TEST_F(HintTest, ASecondFadeOutChangesNothing) {
    hint_->ShowAtPoint(0.0f, 0.0f, 0.0f, -1.0f);
    hint_->FadeOut();
    EXPECT_EQ(hint_->GetRemainingTime(), 0.0f);
    // Adopted, fired by their first update, then a quarter second older.
    for (int update = 0; update < 3; ++update)
        manager_->Update(0.25f);
    for (CParticleSystemEntity* sparkle : Sparkles())
        ExpectBurst(sparkle);

    // A changed parameter and the time since the burst both survive the second call.
    pgeParticleSystem* first = Sparkles()[0]->GetParticleSystem();
    // The burst sets this speed to 10, so 99 survives only if the second call writes no
    // parameters.
    first->info.fSpeedMin = 99.0f;
    const float age = first->GetAge();
    // With an age of 0, a system that was fired again could not be told from one left alone.
    EXPECT_GT(age, 0.0f);
    hint_->FadeOut();
    EXPECT_EQ(first->info.fSpeedMin, 99.0f);
    EXPECT_EQ(first->GetAge(), age);
    // Three quarter seconds after the first FadeOut set the time to 0. The second call does not
    // set it to 0 again.
    EXPECT_EQ(hint_->GetRemainingTime(), -0.75f);
}

TEST_F(HintTest, SparklesDestroyedElsewhereAreLeftAlone) {
    const struct {
        const char* how;
        std::function<void(Hint*, const std::vector<CParticleSystemEntity*>&)> destroy;
        // How many of the five sparkles should burst, and how many should still exist after the
        // next Update.
        std::size_t left;
    } cases[] = {
        {"one sparkle", [](Hint*, const std::vector<CParticleSystemEntity*>& s) { s[1]->Destroy(); }, 4},
        {"the hint's children", [](Hint* h, const std::vector<CParticleSystemEntity*>&) { h->DestroyChildren(); }, 0},
    };
    // Both cases use the same hint, so the second also starts with a show that replaces what the
    // first left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        hint_->ShowAtPoint(0.0f, 0.0f, 0.0f, -1.0f);
        manager_->Update(0.25f);
        c.destroy(hint_, Sparkles());

        // Destroyed but not deleted yet: no burst for it.
        hint_->FadeOut();
        // Counts bursts instead of sparkles, because a destroyed sparkle may still be listed here
        // with its file's rate of 15.
        std::size_t bursting = 0;
        for (CParticleSystemEntity* sparkle : Sparkles())
            bursting += sparkle->GetParticleSystem()->info.nEmissionRate == 300;
        EXPECT_EQ(bursting, c.left);

        // Deleted: every later call passes it by.
        manager_->Update(0.25f);
        EXPECT_EQ(Sparkles().size(), c.left);
        hint_->FadeOut();
        manager_->Update(0.25f);
        // Showing again gives a full set of five, whether four old sparkles or none are left to
        // replace. After the next Update the hint's children are just the new ones.
        hint_->ShowAtPoint(0.0f, 0.0f, 0.0f, -1.0f);
        EXPECT_EQ(Sparkles().size(), 5u);
        manager_->Update(0.25f);
        EXPECT_EQ(hint_->GetChildren().size(), 5u);
    }
}

// The sample game's own sparkles: an endless, all-round emitter, slower than the burst.
TEST_F(HintTest, TheSampleSparklesEmitAllRoundUntilTheBurst) {
    // Must come before the hint is shown, since the sparkles read their file then. TearDown resets
    // the folder.
    ResourceFiles::SetAppFolderForTests(PELORIN_SAMPLE_DIR);
    hint_->ShowAtPoint(100.0f, 100.0f, 0.0f, -1.0f);
    // Only 0.75 of the 3 seconds pass: long enough for particles to appear, too short for the
    // burst to overwrite the file's values.
    for (int update = 0; update < 3; ++update)
        manager_->Update(0.25f);
    for (CParticleSystemEntity* sparkle : Sparkles()) {
        const pgeParticleSystem* system = sparkle->GetParticleSystem();
        EXPECT_EQ(system->info.fSystemLife, -1.0f);
        EXPECT_GT(system->info.nEmissionRate, 0);
        EXPECT_LT(system->info.nEmissionRate, 300);
        EXPECT_GT(system->info.fSpreadAngle, 6.0f);
        EXPECT_GT(system->GetParticlesAlive(), 0);
    }
}

} // namespace
