// The particle system entity: firing on the first update, SetGeneration, the entity's screen
// angle and opacity, visibility, unloadable files and sprites, and the script class.
#include "platform/PgeTestSupport.h"

#include "EntityManager/Entity/Particles/ParticleSystemEntity.h"
#include "EntityManager/Entity/SpriteLookup.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "platform/pgeParticleSystem.h"
#include "platform/pgeSprite.h"
#include "script/ScriptManager.h"
#include "script/ScriptErrorRepeats.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::CParticleSystemEntity;
using PelorinEngine::EntityManager;
using PelorinEngine::SetSpriteLookup;

namespace {

// A quarter turn in radians: as a parent's angle it turns a direction of straight up into one
// pointing right.
constexpr float kHalfPi = 1.57079632679489661923f;

// One emitter, 40 particles a second, 10-second particles of colour alpha 0.8 that keep the
// speed and heading they are born with; the file's direction is straight up.
pgeParticleSystemInfo Emitter(float systemLife) {
    // Value initialisation zeroes each field not set below, so the direction stays 0, which is
    // straight up, and nothing else acts on the particles.
    pgeParticleSystemInfo info{};
    // At 40 a second, an update of 0.25 s emits 40 × 0.25 = 10 particles, a whole number, so the
    // tests can compare live counts exactly.
    info.nEmissionRate = 40;
    // The tests pass -1 for a system with no time limit, whose age reads -1 while it runs, or a
    // positive number of seconds, for which the age counts up from 0.
    info.fSystemLife = systemLife;
    info.fParticleLifeMin = info.fParticleLifeMax = 10.0f;
    info.fSpeedMin = info.fSpeedMax = 100.0f;
    info.fSizeStart = info.fSizeEnd = 1.0f;
    // Start and end colours are equal, so alpha doesn't change as a particle ages: 0.8 × 255 = 204
    // in each vertex unless the entity's opacity scales it.
    info.colStart = info.colEnd = pgeColorRGB(1.0f, 1.0f, 1.0f, 0.8f);
    return info;
}

struct Point {
    float x, y;
};

// True if at least one entry contains the text. An empty list gives false, so code that logs
// nothing fails an expectation built on this.
bool Mentions(const std::vector<std::string>& entries, const std::string& text) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

// The struct's memory image serves as the content of a particle file, so the info type must stay
// trivially copyable and keep the layout the loader reads.
std::string Bytes(const pgeParticleSystemInfo& info) {
    std::string bytes(sizeof info, '\0');
    std::memcpy(bytes.data(), &info, sizeof info);
    return bytes;
}

// Shared setup for the entity tests. A test writes an emitter to a temporary file, has the factory
// build an entity from it, steps the manager with fixed time deltas, and then checks the particle
// system's state or the quads recorded while rendering. Time passes only through manager_->Update,
// and the emitter gets its place only through a render, so the order of Update and Frame calls in
// a test matters.
class ParticleSystemEntityTest : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        sprite_ = std::make_unique<pgeSprite>(0, 0.0f, 0.0f, 16.0f, 16.0f);
        sprite_->SetHotSpot(8.0f, 8.0f);  // a quad's centre is its particle's position
        // A fixed seed makes the random part of each particle's birth the same on every run.
        pge_->Random_Seed(7);
        // Any name but "Spark" finds no sprite. The lookup captures this fixture, so TearDown has
        // to clear it before the fixture goes.
        SetSpriteLookup(
            [this](const std::string& name) { return name == "Spark" ? sprite_.get() : nullptr; });
        log_ = std::make_unique<pgetest::LogCapture>(dir_);
    }
    // The order matters: the entities go with the manager while the sprite their systems point to
    // still exists, and the lookup is cleared before that sprite is freed. The base fixture comes
    // last, as SetUp started it first.
    void TearDown() override {
        log_.reset();
        manager_.reset();
        SetSpriteLookup({});
        sprite_.reset();
        RecordingFixture::TearDown();
    }

    // With the default name a second call overwrites the first file. The loops can do this because
    // the factory has read the file by the time it returns.
    std::string Write(const pgeParticleSystemInfo& info, const std::string& name = "fx.psi") {
        const std::string path = dir_ / name;
        pgetest::WriteFile(path, Bytes(info));
        return path;
    }
    // A factory entity under `parent`, adopted by the manager and not yet updated.
    CParticleSystemEntity* Make(const pgeParticleSystemInfo& info, CEntity* parent = nullptr) {
        CParticleSystemEntity* e = PelorinEngine::CreateParticleSystemEntity(Write(info), "Spark");
        e->AttachTo(parent);
        manager_->Update(0.0f);  // adoption: the entity's own first update comes next frame
        // The adopting update must not fire the system, or the tests that count updates from here
        // would be one step off.
        EXPECT_FALSE(e->IsStarted());
        return e;
    }
    CEntity* Parent(float x, float y) {
        CEntity* parent = manager_->Create<CEntity>();
        parent->SetXY(x, y);
        return parent;
    }
    // Renders the whole scene and returns its quads. Rendering also moves each emitter to its
    // entity's screen position, so some tests call this for that effect and drop the result.
    std::vector<DrawnQuad> Frame() {
        return DrawQuads([&] { manager_->Render(); });
    }
    // The mean of the four corners is the quad's centre even when the quad is rotated, and the
    // sprite's centred hot spot makes that the particle's position.
    static Point Centre(const DrawnQuad& q) {
        return {(q.v[0].x + q.v[1].x + q.v[2].x + q.v[3].x) / 4, (q.v[0].y + q.v[1].y + q.v[2].y + q.v[3].y) / 4};
    }

    pgetest::TempDir dir_;
    std::unique_ptr<pgeSprite> sprite_;
    std::unique_ptr<pgetest::LogCapture> log_;
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
};

// The first update starts the system but gives it no time: after 0.25 s a 5-second system has age
// 0, not 0.25, and no particles. The second update is the first to emit.
TEST_F(ParticleSystemEntityTest, FirstUpdateOnlyFires) {
    struct Case {
        float systemLife;
        float ageAfterFirst;
    } const cases[] = {{-1.0f, -1.0f}, {5.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemLife);
        CParticleSystemEntity* e = Make(Emitter(c.systemLife));
        pgeParticleSystem* ps = e->GetParticleSystem();
        ASSERT_NE(ps, nullptr);

        manager_->Update(0.25f);
        EXPECT_TRUE(e->IsStarted());
        // An age of -1 means running without a limit. A system that is not running reads -2, as
        // the next test shows, so this also proves that the system was fired.
        EXPECT_EQ(ps->GetAge(), c.ageAfterFirst);
        EXPECT_EQ(ps->GetParticlesAlive(), 0);

        manager_->Update(0.25f);
        EXPECT_EQ(ps->GetParticlesAlive(), 10);
        // Destroy takes effect in the manager's next update. The zero-length one below deletes the
        // entity without advancing time, so the next case starts with an empty scene.
        e->Destroy();
        manager_->Update(0.0f);
    }
}

// SetGeneration marks the entity as started, so its first update no longer fires the system
// itself. After true the system is already running and that update emits 10 particles; after false
// it stays stopped at age -2.
TEST_F(ParticleSystemEntityTest, SetGenerationBeforeTheFirstUpdateDecidesAndCountsAsStarted) {
    struct Case {
        bool generate;
        float ageAfterFirst;
        int aliveAfterFirst;
    } const cases[] = {{false, -2.0f, 0}, {true, 0.25f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generate);
        CParticleSystemEntity* e = Make(Emitter(5.0f));
        e->SetGeneration(c.generate);
        EXPECT_TRUE(e->IsStarted());

        manager_->Update(0.25f);
        EXPECT_EQ(e->GetParticleSystem()->GetAge(), c.ageAfterFirst);
        EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), c.aliveAfterFirst);
        e->Destroy();
        manager_->Update(0.0f);
    }
}

TEST_F(ParticleSystemEntityTest, StoppingGenerationLetsLiveParticlesDieOut) {
    pgeParticleSystemInfo info = Emitter(-1.0f);
    // A one-second life lets the particles expire within a few updates, unlike the 10 seconds of
    // the default emitter.
    info.fParticleLifeMin = info.fParticleLifeMax = 1.0f;
    CParticleSystemEntity* e = Make(info);
    manager_->Update(0.25f);
    manager_->Update(0.25f);
    ASSERT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 10);

    e->SetGeneration(false);
    manager_->Update(0.25f);
    EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 10);  // none killed, none new
    // With the update above, these four make 1.25 s since generation stopped, longer than the
    // one-second life.
    for (int i = 0; i < 4; ++i)
        manager_->Update(0.25f);
    EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 0);

    // SetGeneration fires the system at once, so the very next update emits 10 particles; no
    // update is spent on starting, as happens with a fresh entity.
    e->SetGeneration(true);
    manager_->Update(0.25f);
    EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 10);
}

// Emitted in one update, moved a whole second in the next: the particles sit 100 units from
// the emitter in the direction they left (±2 of jitter at birth). The file says straight up.
TEST_F(ParticleSystemEntityTest, EntityAngleTurnsEmissionForTheUpdateOnly) {
    // dx and dy are the expected offsets from the emitter after one second at 100 units a second.
    // Screen y grows downwards, so straight up is (0, -100), and a quarter turn makes it (100, 0).
    struct Case {
        bool affected;
        float dx, dy;
    } const cases[] = {{false, 0.0f, -100.0f}, {true, 100.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.affected);
        CEntity* parent = Parent(400.0f, 300.0f);
        // The angle is set on the parent, so the affected case also shows that the entity uses its
        // angle on screen, not just its own.
        parent->SetAngle(kHalfPi);
        CParticleSystemEntity* e = Make(Emitter(-1.0f), parent);
        e->AffectedByEntityAngle(c.affected);
        Frame();  // places the emitter
        manager_->Update(1.0f);
        manager_->Update(1.0f);
        // The turn must not remain in the system's info. If it did, each update would add the
        // angle again and the emission would keep rotating.
        EXPECT_EQ(e->GetParticleSystem()->info.fDirection, 0.0f);
        e->SetGeneration(false);  // the next update only moves what was emitted
        manager_->Update(1.0f);

        const std::vector<DrawnQuad> quads = Frame();
        ASSERT_EQ(quads.size(), 40u);
        for (const DrawnQuad& q : quads) {
            const Point p = Centre(q);
            // The tolerance of 2.5 covers the 2 units of birth jitter and leaves a little for
            // rounding.
            EXPECT_NEAR(p.x, 400.0f + c.dx, 2.5f);
            EXPECT_NEAR(p.y, 300.0f + c.dy, 2.5f);
        }
        parent->Destroy();
        manager_->Update(0.0f);
    }
}

// The expected alphas come from 0.8 × 255 = 204: an affected entity under a half-opaque parent
// gives 204 × 0.5 = 102, while an unaffected one ignores the parent.
TEST_F(ParticleSystemEntityTest, OpacityOfTheEntityFadesParticlesWhenAffected) {
    struct Case {
        bool affected;
        float parentOpacity;
        uint32_t alpha;
    } const cases[] = {{false, 0.5f, 204}, {true, 0.5f, 102}, {true, 1.0f, 204}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.affected << " " << c.parentOpacity);
        CEntity* parent = Parent(100.0f, 100.0f);
        parent->SetOpacity(c.parentOpacity);
        CParticleSystemEntity* e = Make(Emitter(-1.0f), parent);
        e->AffectedByOpacity(c.affected);
        manager_->Update(0.25f);
        manager_->Update(0.25f);

        const std::vector<DrawnQuad> quads = Frame();
        ASSERT_EQ(quads.size(), 10u);
        // Alpha is the top byte of the vertex colour, hence the shift by 24. All four corners are
        // checked.
        for (const DrawnQuad& q : quads)
            for (const host::GpuVertex& v : q.v)
                EXPECT_EQ(v.col >> 24, c.alpha);
        parent->Destroy();
        manager_->Update(0.0f);
    }
}

TEST_F(ParticleSystemEntityTest, HiddenParentStopsUpdatingAndDrawing) {
    CEntity* parent = Parent(100.0f, 100.0f);
    CParticleSystemEntity* e = Make(Emitter(-1.0f), parent);
    e->AffectedByOpacity(true);
    manager_->Update(0.25f);
    manager_->Update(0.25f);
    ASSERT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 10);

    parent->Hide();
    // A visible entity would have 20 particles after this update. Staying at 10 shows that the
    // hidden one was skipped, with nothing emitted and nothing killed.
    manager_->Update(0.25f);
    EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 10);
    EXPECT_TRUE(Frame().empty());
    // Even drawn directly, a hidden entity that takes its opacity from the scene draws nothing.
    EXPECT_TRUE(DrawQuads([&] { e->Render(); }).empty());

    parent->Show();
    manager_->Update(0.25f);
    // One update's worth is added, 10 + 10 = 20. The time spent hidden isn't made up, which would
    // give 30.
    EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), 20);
    EXPECT_EQ(Frame().size(), 20u);
}

TEST_F(ParticleSystemEntityTest, EmitterFollowsTheScreenPositionWhenDrawn) {
    CEntity* parent = Parent(200.0f, 100.0f);
    parent->SetScale(2.0f);
    CParticleSystemEntity* e = Make(Emitter(-1.0f), parent);
    e->SetXY(10.0f, 5.0f);
    // The render sets the emitter to the parent's position plus the scaled offset: 200 + 2 × 10 =
    // 220 and 100 + 2 × 5 = 110.
    Frame();
    float x = 0.0f, y = 0.0f;
    e->GetParticleSystem()->GetPosition(&x, &y);
    EXPECT_EQ(x, 220.0f);
    EXPECT_EQ(y, 110.0f);

    // Moving the entity without drawing leaves the emitter where it was drawn last.
    parent->SetXY(0.0f, 0.0f);
    // The entity's screen x is now 0 + 2 × 10 = 20, but an update alone doesn't pass that on to
    // the system.
    manager_->Update(0.25f);
    e->GetParticleSystem()->GetPosition(&x, &y);
    EXPECT_EQ(x, 220.0f);
}

TEST_F(ParticleSystemEntityTest, UnloadableFileOrSpriteLeavesAHarmlessEntityAndOneLogLine) {
    struct Case {
        const char* file;
        bool writeFile;
        const char* sprite;
        int alive;  // after adoption, the first update and two more
        const char* logged;
    } const cases[] = {
        {"missing.psi", false, "Spark", 0, "Can't load resource: "},
        {"spriteless.psi", true, "Nothing", 20, "no sprite resource \"Nothing\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir_ / c.file;
        // The first case leaves the file out on purpose, so that loading it fails; the second has
        // a valid file and only its sprite is unknown.
        if (c.writeFile)
            pgetest::WriteFile(path, Bytes(Emitter(-1.0f)));
        CParticleSystemEntity* e = nullptr;
        const std::vector<std::string> entries =
            log_->NewEntries([&] { e = PelorinEngine::CreateParticleSystemEntity(path, c.sprite); });
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_NE(entries[0].find(c.logged), std::string::npos) << entries[0];
        EXPECT_NE(entries[0].find(path), std::string::npos) << entries[0];

        // Even a failed load leaves a system object behind, so callers of the factory's entity get
        // a pointer they can use.
        ASSERT_NE(e->GetParticleSystem(), nullptr);
        // Of the four updates the first adopts, the second fires and the last two emit 10 each,
        // which gives 20 for the valid file. Without a sprite those particles live but aren't
        // drawn.
        for (int i = 0; i < 4; ++i)
            manager_->Update(0.25f);
        EXPECT_TRUE(e->IsStarted());
        EXPECT_EQ(e->GetParticleSystem()->GetParticlesAlive(), c.alive);
        EXPECT_TRUE(Frame().empty());
        e->Destroy();
        manager_->Update(0.0f);
    }
}

TEST_F(ParticleSystemEntityTest, EntityWithoutASystemUpdatesAndDrawsNothing) {
    // Built without the factory, the entity has no particle system at all, unlike one whose file
    // failed to load.
    CParticleSystemEntity* e = manager_->Create<CParticleSystemEntity>();
    e->SetXY(10.0f, 10.0f);
    for (int i = 0; i < 3; ++i)
        manager_->Update(0.25f);
    // With no system to fire, updates don't mark the entity as started; SetGeneration below does
    // so even here, without creating a system.
    EXPECT_FALSE(e->IsStarted());
    EXPECT_TRUE(Frame().empty());
    e->SetGeneration(true);
    EXPECT_TRUE(e->IsStarted());
    EXPECT_EQ(e->GetParticleSystem(), nullptr);
}

// ---- Script class --------------------------------------------------------------------------

class ParticleSystemEntityScriptTest : public ParticleSystemEntityTest {
protected:
    void SetUp() override {
        ParticleSystemEntityTest::SetUp();
        // The state comes from the script manager and outlives a single test. That is why the
        // class below is bound once per process through a static, and why TearDown clears the
        // globals the tests use.
        L = PelorinEngine::GetScriptManager().GetState();
        // The application binds the system's own class; this suite links no application.
        static const bool kBound =
            (luabind::module(L)[luabind::class_<pgeParticleSystem>("pgeParticleSystem")
                                    .def("GetAge", &pgeParticleSystem::GetAge)],
             true);
        (void)kBound;
    }
    void TearDown() override {
        // This runs before the base TearDown because Lua() needs the log, and so that entities
        // owned by the script are collected while the manager and sprite still exist.
        Lua("fx, ps, parent, age, hasSystem = nil; collectgarbage()");
        ParticleSystemEntityTest::TearDown();
    }

    // The log entries the code writes; script errors are among them.
    std::vector<std::string> Lua(const std::string& code) {
        // Returns just what was logged while the code ran, so an empty result is how the tests
        // assert that a script ran without errors.
        return log_->NewEntries([&] { PelorinEngine::GetScriptManager().DoString(code); });
    }
    template <class T>
    T Get(const char* name) const {
        return luabind::object_cast<T>(luabind::globals(L)[name]);
    }

    lua_State* L = nullptr;
};

TEST_F(ParticleSystemEntityScriptTest, FactoryMakesAManagedEntityScriptsSteer) {
    const std::string path = Write(Emitter(5.0f));
    ASSERT_TRUE(Lua("fx = CreateParticleSystemEntity(" + PelorinEngine::LuaQuoted(path) + ", 'Spark')\n"
                    "fx:AffectedByEntityAngle(true)\n"
                    "fx:AffectedByOpacity(true)\n"
                    "fx:SetGeneration(true)\n"
                    "fx:SetXY(5, 6)\n"
                    "ps = fx:GetParticleSystem()")
                    .empty());
    // The factory hands the entity to the manager at once, but it stays pending until the next
    // update adopts it.
    EXPECT_EQ(manager_->GetPendingCount(), 1u);
    manager_->Update(0.25f);
    ASSERT_EQ(manager_->GetEntityCount(), 1u);
    auto* e = dynamic_cast<CParticleSystemEntity*>(manager_->GetEntity(0));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->IsAffectedByEntityAngle());
    EXPECT_TRUE(e->IsAffectedByOpacity());
    EXPECT_TRUE(e->IsStarted());
    EXPECT_EQ(e->GetX(), 5.0f);
    // The sprite name given in the script went through the same lookup as in C++, and the system
    // points to the fixture's sprite itself.
    EXPECT_EQ(e->GetParticleSystem()->GetSprite(), sprite_.get());

    manager_->Update(0.25f);
    ASSERT_TRUE(Lua("age = ps:GetAge()").empty());
    EXPECT_EQ(Get<float>("age"), 0.25f);  // fired by SetGeneration: its first update runs the system

    // Once the manager has deleted it, both handles give script errors, not dangling pointers.
    ASSERT_TRUE(Lua("fx:Destroy()").empty());
    manager_->Update(0.0f);
    EXPECT_EQ(manager_->GetEntityCount(), 0u);
    // ps is a handle to the system inside the entity, so it has to notice the entity's deletion
    // just as fx does.
    for (const char* call : {"fx:SetGeneration(true)", "ps:GetAge()"}) {
        SCOPED_TRACE(call);
        // Each case's error whole, although they fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        EXPECT_TRUE(Mentions(Lua(call), "entity no longer exists"));
    }
}

TEST_F(ParticleSystemEntityScriptTest, FactoryWithoutAManagerIsAScriptError) {
    manager_.reset();
    EXPECT_TRUE(Mentions(Lua("fx = CreateParticleSystemEntity('fx.psi', 'Spark')"), "Error: "));
    // The error stops the chunk before the assignment, so the global stays unset instead of
    // holding a half-made entity.
    EXPECT_EQ(luabind::type(luabind::globals(L)["fx"]), LUA_TNIL);
}

// The constructor's entity belongs to the script: the manager never lists it, and the
// collector deletes it once, detaching it from its parent.
TEST_F(ParticleSystemEntityScriptTest, ConstructorMakesAScriptOwnedEntityWithoutASystem) {
    CEntity* parent = Parent(50.0f, 50.0f);
    // Adopts the parent first, so the counts below, 1 listed and 0 pending, show that the script's
    // entity added to neither.
    manager_->Update(0.0f);
    luabind::globals(L)["parent"] = PelorinEngine::MakeEntityRef(parent);
    ASSERT_TRUE(Lua("fx = CParticleSystemEntity()\n"
                    "fx:SetGeneration(false)\n"
                    "fx:AttachTo(parent)\n"
                    "ps = fx:GetParticleSystem()\n"
                    "hasSystem = ps ~= nil")
                    .empty());
    EXPECT_FALSE(Get<bool>("hasSystem"));
    EXPECT_EQ(manager_->GetPendingCount(), 0u);
    EXPECT_EQ(manager_->GetEntityCount(), 1u);
    ASSERT_EQ(parent->GetChildren().size(), 1u);
    auto* e = dynamic_cast<CParticleSystemEntity*>(parent->GetChildren()[0]);
    ASSERT_NE(e, nullptr);
    // The script's SetGeneration(false) is what marks it as started, although there is no system
    // to stop.
    EXPECT_TRUE(e->IsStarted());

    // The child is still reached through its parent, so this and the render check that an entity
    // without a system copes with both.
    manager_->Update(0.25f);
    EXPECT_TRUE(Frame().empty());

    // Lua finalises a userdata in one collection and frees its memory in a later one, hence the
    // two passes.
    ASSERT_TRUE(Lua("fx = nil; ps = nil; collectgarbage(); collectgarbage()").empty());
    EXPECT_TRUE(parent->GetChildren().empty());
    // Rendering walks the parent's children again, which would reach the deleted entity if it had
    // not detached itself.
    EXPECT_TRUE(Frame().empty());
}

} // namespace
