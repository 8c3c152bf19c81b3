// The game object: what the constructor takes from the animation, copies of animations,
// the attached particle systems and their index errors, the per-frame update, the drawing
// (opacity, colour, scale, angle, clipping) and the script class.
#include "game/GameObjectTestSupport.h"

#include "Entity/ScriptTestSupport.h"
#include "EntityManager/Entity/Particles/ParticleSystemEntity.h"
#include "EntityManager/Entity/SpriteLookup.h"
#include "EntityManager/EntityRef.h"
#include "platform/pgeParticleSystem.h"

#include <cstring>
#include <tuple>
#include <stdexcept>

namespace {

using gameobjecttest::CAnimation;
using gameobjecttest::CGameObject;
using gameobjecttest::TexturePointer;
using PelorinEngine::CEntity;
using PelorinEngine::CParticleSystemEntity;
using PelorinEngine::CResourceManager;
using testsupport::Image;
using testsupport::kBlack;
using testsupport::kRed;
using testsupport::Rgb;

// A quarter turn in radians, the unit SetAngle and GetAngle work in.
constexpr float kHalfPi = 1.57079632679489661923f;
// Both texts are compared with whole log entries, prefix included, so any change to the wording of
// the messages has to be repeated here.
const std::string kAccessWarning = "Warning: Attempt to access non-existent ParticleSystem";
const std::string kDeleteWarning = "Warning: Attempt to delete non-existent ParticleSystem";

// Adds to the base fixture a sprite that particle systems can find by name and a way to write
// emitter files. Tests get raw pointers to entities the manager owns, so a pointer is good only
// until the update that follows the entity's Destroy.
class GameObjectTest : public gameobjecttest::GameObjectFixture {
protected:
    void SetUp() override {
        GameObjectFixture::SetUp();
        spark_ = std::make_unique<pgeSprite>(0, 0.0f, 0.0f, 4.0f, 4.0f);
        // Only the name "Spark" resolves; other names give null. The lookup is global and captures
        // this fixture, so TearDown has to replace it before the fixture goes.
        PelorinEngine::SetSpriteLookup([this](const std::string& name) { return name == "Spark" ? spark_.get() : nullptr; });
    }
    void TearDown() override {
        // The order matters: the entities go first, because their particle systems point at the
        // sprite, then the lookup that hands the sprite out, then the sprite itself. The base
        // TearDown resets the manager again, which does nothing on an empty pointer.
        manager_.reset();
        PelorinEngine::SetSpriteLookup({});
        spark_.reset();
        GameObjectFixture::TearDown();
    }

    // An emitter of that system life (-1 endless), written as a ".psi" file.
    std::string Emitter(float systemLife) {
        // The braces zero every field that is not set below, so the emitter has no leftover random
        // values. With 20 particles a second that live one second each, half a second of updating
        // gives 10 particles, none of them expired yet.
        pgeParticleSystemInfo info{};
        info.nEmissionRate = 20;
        info.fSystemLife = systemLife;
        info.fParticleLifeMin = info.fParticleLifeMax = 1.0f;
        info.fSizeStart = info.fSizeEnd = 1.0f;
        info.colStart = info.colEnd = pgeColorRGB(1.0f, 1.0f, 1.0f, 1.0f);
        // The file is the raw memory image of the struct, so it follows the struct's layout in
        // this build and needs no change here when a field is added.
        std::string bytes(sizeof info, '\0');
        std::memcpy(bytes.data(), &info, sizeof info);
        // The life is part of the name, for example "life2.000000.psi", so emitters of different
        // lives do not overwrite each other. Asking twice for the same life rewrites the same
        // bytes.
        const std::string path = dir_ / ("life" + std::to_string(systemLife) + ".psi");
        pgetest::WriteFile(path, bytes);
        return path;
    }

    // A red 40×20 object whose hot spot is its centre, at (100, 100), with a single frame and no
    // playback. The manager owns it.
    CGameObject* Object() { return Make(Solid(40, 20, 0xFFFF0000), 100, 100); }

    std::unique_ptr<pgeSprite> spark_;
};

// ---- Construction ---------------------------------------------------------------------------

TEST_F(GameObjectTest, ConstructionPlacesTheObjectAndReadsOpacityAndPlayFromTheAnimation) {
    // The alpha byte of the animation's colour decides the opacity and the frame rate decides
    // whether it plays. The second case has alpha 1 of 255 and still expects opacity 1, not 1/255,
    // so the alpha acts as a switch and not as a factor.
    const struct Case {
        uint32_t color;
        float fps;
        float opacity;
        bool playing;
    } cases[] = {
        {0xFFFF0000, 0.0f, 1.0f, false},
        {0x01000000, 10.0f, 1.0f, true},  // any alpha above 0 is fully opaque
        {0x00FFFFFF, 10.0f, 0.0f, true},  // alpha 0: neither drawn nor picked until raised
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color << " at " << c.fps << " fps");
        // Read anew in each round: no update runs inside the loop, so the objects of earlier
        // rounds are still pending and only the difference of one is meaningful.
        const std::size_t pending = manager_->GetPendingCount();
        // The constructor enters the object with the manager by itself; nothing here passes it on.
        // All arguments differ from each other, so a swapped pair would show in the checks below.
        CGameObject* object = new CGameObject("key", Solid(10, 10, c.color, 4, c.fps), 12, 34, 5, 0.5f, 2, 3);
        EXPECT_EQ(manager_->GetPendingCount(), pending + 1);
        EXPECT_EQ(object->GetName(), "key");
        EXPECT_EQ(object->GetOpacity(), c.opacity);
        EXPECT_EQ(object->GetAnimation().IsPlaying(), c.playing);
        EXPECT_EQ(object->GetX(), 12.0f);
        EXPECT_EQ(object->GetY(), 34.0f);
        EXPECT_EQ(object->GetZ(), 5.0f);
        EXPECT_EQ(object->GetAngle(), 0.5f);
        EXPECT_EQ(object->GetScaleX(), 2.0f);
        EXPECT_EQ(object->GetScaleY(), 3.0f);
        EXPECT_FALSE(object->IsClipping());
    }
}

TEST_F(GameObjectTest, AnObjectWithoutAnAnimationIsRefusedAndNotKeptByTheManager) {
    // The exception leaves the constructor halfway, after which the memory is freed. A pointer
    // left on the pending list would dangle, hence the count of zero.
    EXPECT_THROW(new CGameObject("none", nullptr, 0, 0, 0, 0, 1, 1), std::invalid_argument);
    EXPECT_EQ(manager_->GetPendingCount(), 0u);
    // An update adopts whatever is pending, so this would bring a leftover entry to light as an
    // entity.
    manager_->Update(0.0f);
    EXPECT_EQ(manager_->GetEntityCount(), 0u);
}

// ---- Animations -----------------------------------------------------------------------------

TEST_F(GameObjectTest, SetAnimationWithItsOwnAnimationOrNoneChangesNothing) {
    CGameObject* object = Object();
    // The address is the evidence: SetAnimation stores a copy of what it is given, so copying the
    // object's own animation would put a different one in its place and leave earlier references
    // dangling.
    CAnimation* own = &object->GetAnimation();
    object->SetAnimation(own);
    EXPECT_EQ(&object->GetAnimation(), own);
    // Null does not clear the animation. An object has one from its construction on, which is why
    // GetAnimation can return a reference.
    object->SetAnimation(nullptr);
    EXPECT_EQ(&object->GetAnimation(), own);
}

TEST_F(GameObjectTest, SetAnimationTakesAnIndependentCopyThatHoldsItsOwnTextureReference) {
    auto& cache = CResourceManager::GetInstance();
    // The file is written directly and not through Paint, because Paint keeps a texture handle
    // until the end of the test, and the texture could then never leave the cache. The 32×8 image
    // holds four frames of 8×8.
    ASSERT_TRUE(WriteBmp24(dir_ / "Solo.bmp", 32, 8, std::vector<uint8_t>(32 * 8 * 3, 0)));
    // The handle goes straight into the animation, so the test itself keeps no reference that
    // would distort the cache checks.
    CGameObject* first =
        Make(std::make_unique<CAnimation>(cache.GetTexture("Solo.bmp", false), 4, 0.0f, 0, 0, 8, 8), 0, 0);
    ASSERT_TRUE(cache.IsTextureCached("Solo.bmp"));
    // Moved off frame 0 before copying, so that the copy can be seen to take the current frame
    // along and not to start afresh.
    first->GetAnimation().SetFrame(1);
    CGameObject* second = Object();
    second->SetAnimation(&first->GetAnimation());

    ASSERT_NE(&second->GetAnimation(), &first->GetAnimation());
    EXPECT_EQ(second->GetAnimation().GetFrame(), 1);
    EXPECT_EQ(second->GetAnimation().GetWidth(), 8.0f);
    // Each side is moved in turn while the other is checked: the original goes to 3 and the copy
    // stays at 1, then the copy goes to 2 and the original stays at 3.
    first->GetAnimation().SetFrame(3);
    EXPECT_EQ(second->GetAnimation().GetFrame(), 1);
    second->GetAnimation().SetFrame(2);
    EXPECT_EQ(first->GetAnimation().GetFrame(), 3);

    // The copy keeps the texture cached after the original has gone with its object.
    manager_->Update(0.0f);
    // The update before this line adopts both objects. Destroy only marks the first one; the next
    // update deletes it together with its animation and that animation's texture reference.
    first->Destroy();
    manager_->Update(0.0f);
    ASSERT_EQ(manager_->GetEntityCount(), 1u);
    EXPECT_TRUE(cache.IsTextureCached("Solo.bmp"));
    EXPECT_NE(second->GetAnimation().GetTexture(), 0u);
    // The temporary animation lives until the end of this statement, long enough to be copied.
    // Replacing the old copy releases the last reference to the texture, so it leaves the cache at
    // once, without an update.
    second->SetAnimation(Solid(4, 4, 0xFFFFFFFF).get());
    EXPECT_FALSE(cache.IsTextureCached("Solo.bmp"));
}

// ---- Particle systems -----------------------------------------------------------------------

TEST_F(GameObjectTest, AddedSystemIsFiredAttachedAboveTheObjectAndQueuedOnce) {
    // An endless system and one that stops by itself report a running state differently, so the
    // expected age comes with the case.
    const struct Case {
        float systemLife;
        float age;  // -1 runs for ever, 0 has just started
    } cases[] = {{-1.0f, -1.0f}, {2.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemLife);
        CGameObject* object = Object();
        manager_->Update(0.0f);
        // Objects and systems of the earlier round stay in the manager, so the count is taken
        // before the system is added and compared as a difference.
        const std::size_t entities = manager_->GetEntityCount();
        CParticleSystemEntity* fx = object->AddParticleSystem(Emitter(c.systemLife), "Spark", false);
        ASSERT_NE(fx, nullptr);
        ASSERT_NE(fx->GetParticleSystem(), nullptr);
        EXPECT_EQ(fx->GetParticleSystem()->GetAge(), c.age);
        EXPECT_EQ(fx->GetParticleSystem()->GetSprite(), spark_.get());
        EXPECT_EQ(fx->GetParent(), object);
        // The z of an attached entity counts from its parent, so this small step puts the system
        // just in front of its object.
        EXPECT_EQ(fx->GetZ(), 0.001f);
        EXPECT_TRUE(object->HasParticleSystem());
        EXPECT_EQ(object->GetParticleSystem(0), fx);
        // The object itself was adopted by the update above, so the one pending entity is the
        // system. Two would mean that it had been queued again on being attached.
        EXPECT_EQ(manager_->GetPendingCount(), 1u);
        manager_->Update(0.0f);
        EXPECT_EQ(manager_->GetEntityCount(), entities + 1);
        // Already fired: its first update goes on from there instead of starting again.
        manager_->Update(0.5f);
        // Only an age that is not negative is a running time; here 0 plus half a second gives 0.5,
        // which a float holds exactly.
        if (c.age >= 0.0f) {
            EXPECT_EQ(fx->GetParticleSystem()->GetAge(), 0.5f);
        }
    }
}

// With two systems the valid indexes are 0 and 1, so 2 is the first one past the end.
TEST_F(GameObjectTest, IndexesOutsideTheListWarnAndChangeNothing) {
    CGameObject* object = Object();
    CParticleSystemEntity* a = object->AddParticleSystem(Emitter(-1), "Spark", false);
    CParticleSystemEntity* b = object->AddParticleSystem(Emitter(-1), "Spark", true);
    using Call = std::function<void()>;
    // Each call is kept as a function so that it runs inside the log capture and not while the
    // table is being built.
    const struct Case {
        const char* what;
        Call call;
        std::string warning;
    } cases[] = {
        {"get -1", [&] { EXPECT_EQ(object->GetParticleSystem(-1), nullptr); }, kAccessWarning},
        {"get count", [&] { EXPECT_EQ(object->GetParticleSystem(2), nullptr); }, kAccessWarning},
        {"delete -1", [&] { object->DeleteParticleSystem(-1); }, kDeleteWarning},
        {"delete count", [&] { object->DeleteParticleSystem(2); }, kDeleteWarning},
        {"delete 5", [&] { object->DeleteParticleSystem(5); }, kDeleteWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing the whole list demands exactly one entry, so a second message or a different
        // one fails too.
        EXPECT_EQ(Logged(c.call), std::vector<std::string>{c.warning});
        EXPECT_EQ(object->GetParticleSystem(0), a);
        EXPECT_EQ(object->GetParticleSystem(1), b);
        EXPECT_FALSE(a->IsDestroyed() || b->IsDestroyed());
    }
}

TEST_F(GameObjectTest, DeleteAndResetStopAndDestroyTheirSystems) {
    CGameObject* object = Object();
    CParticleSystemEntity* fx[3];
    for (CParticleSystemEntity*& e : fx)
        e = object->AddParticleSystem(Emitter(-1), "Spark", false);
    manager_->Update(0.0f);
    // The update before this one adopts the systems; this one lets them emit, 20 a second for half
    // a second.
    manager_->Update(0.5f);  // 10 particles each
    // Without living particles, the check for zero particles after the stop would prove nothing.
    ASSERT_GT(fx[1]->GetParticleSystem()->GetParticlesAlive(), 0);

    // An age of -2 is the stopped state, as opposed to -1 for endless. The systems can still be
    // read after being destroyed, because they are deleted only by the manager's next update.
    const auto stopped = [](CParticleSystemEntity* e) {
        return e->IsDestroyed() && e->GetParticleSystem()->GetAge() == -2.0f &&
               e->GetParticleSystem()->GetParticlesAlive() == 0;
    };
    EXPECT_TRUE(Logged([&] { object->DeleteParticleSystem(1); }).empty());
    EXPECT_TRUE(stopped(fx[1]));
    EXPECT_FALSE(fx[0]->IsDestroyed() || fx[2]->IsDestroyed());
    // The list closes the gap: after index 1 is deleted, the system that was at 2 is found at 1.
    // Code that deletes several systems by index has to allow for this shift.
    EXPECT_EQ(object->GetParticleSystem(0), fx[0]);
    EXPECT_EQ(object->GetParticleSystem(1), fx[2]);

    object->ResetParticleSystem();
    EXPECT_TRUE(stopped(fx[0]));
    EXPECT_TRUE(stopped(fx[2]));
    EXPECT_FALSE(object->HasParticleSystem());
    // Deletes the three marked systems, which leaves the object as the only entity.
    manager_->Update(0.0f);
    EXPECT_EQ(manager_->GetEntityCount(), 1u);
}

TEST_F(GameObjectTest, DestroyingTheObjectTakesItsSystemsWithIt) {
    CGameObject* object = Object();
    object->AddParticleSystem(Emitter(-1), "Spark", true);
    object->AddParticleSystem(Emitter(-1), "Spark", false);
    manager_->Update(0.0f);
    object->Destroy();
    manager_->Update(0.0f);
    // The count is taken after a second update, so the test does not depend on the object and its
    // systems going in the same pass.
    manager_->Update(0.0f);
    EXPECT_EQ(manager_->GetEntityCount(), 0u);
}

// A system a script deletes or moves to another entity is no longer the object's: the
// object neither places it nor hands it out nor destroys it.
TEST_F(GameObjectTest, SystemsDeletedOrMovedAwayLeaveTheList) {
    using Take = std::function<void(CParticleSystemEntity*, CEntity*)>;
    // The flag tells whether the system still exists after the update. A deleted one must not be
    // touched again, not even to ask whether it is destroyed.
    const struct Case {
        const char* what;
        Take take;
        bool survives;
    } cases[] = {
        {"deleted", [](CParticleSystemEntity* e, CEntity*) { e->Destroy(); }, false},
        {"moved", [](CParticleSystemEntity* e, CEntity* other) { e->AttachTo(other); }, true},
        {"detached", [](CParticleSystemEntity* e, CEntity*) { e->Detach(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameObject* object = Object();
        CGameObject* other = Make(Solid(4, 4, 0xFFFFFFFF), 500, 500);
        CParticleSystemEntity* fx = object->AddParticleSystem(Emitter(-1), "Spark", true);
        manager_->Update(0.0f);
        c.take(fx, other);
        manager_->Update(0.0f);  // a deleted one is gone from here
        // Called directly so that the object surely goes through its list with a nonzero time
        // step, whatever the manager does in its own updates.
        object->Update(0.125f);
        EXPECT_FALSE(object->HasParticleSystem());
        // The list is empty now, so index 0 is already out of range and gives the usual warning.
        EXPECT_EQ(Logged([&] { EXPECT_EQ(object->GetParticleSystem(0), nullptr); }),
                  std::vector<std::string>{kAccessWarning});
        // Must not reach the system that was moved or detached; the check on IsDestroyed below
        // depends on this call.
        object->ResetParticleSystem();
        // The system was added for random points. Had the object still placed it, its x would be a
        // random value in [-20, 20), the frame around a centred hot spot, and not 0.
        if (c.survives) {
            EXPECT_EQ(fx->GetX(), 0.0f);
            EXPECT_FALSE(fx->IsDestroyed());
        }
    }
}

TEST_F(GameObjectTest, UpdatePutsSystemsOnTheObjectOrAtRandomPointsOfItsFrame) {
    // A 40×20 frame with its hot spot at (10, 5): x in [-10, 30), y in [-5, 15); x drawn first.
    auto animation = Solid(40, 20, 0xFFFF0000);
    animation->SetHotSpot(10, 5);
    CGameObject* object = Make(std::move(animation), 100, 100);
    CParticleSystemEntity* still = object->AddParticleSystem(Emitter(-1), "Spark", false);
    CParticleSystemEntity* roaming = object->AddParticleSystem(Emitter(-1), "Spark", true);
    // Moved away on purpose, so that the object has to bring it back to its own position; without
    // this the zeros below could be the starting values.
    still->SetXY(7, 7);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // The test draws the two numbers the object is expected to draw, then sets the same seed
        // again. This holds only while the object draws x before y and draws nothing for the fixed
        // system, which comes first in the list.
        pge_->Random_Seed(seed);
        const float x = pge_->Random_Float(-10.0f, 30.0f);
        const float y = pge_->Random_Float(-5.0f, 15.0f);
        pge_->Random_Seed(seed);
        object->Update(0.125f);
        EXPECT_EQ(still->GetX(), 0.0f);
        EXPECT_EQ(still->GetY(), 0.0f);
        EXPECT_EQ(roaming->GetX(), x);
        EXPECT_EQ(roaming->GetY(), y);
        EXPECT_TRUE(x >= -10.0f && x < 30.0f && y >= -5.0f && y < 15.0f) << x << ", " << y;
        // On the screen the offset is added to the object's own position of 100.
        EXPECT_EQ(roaming->GetScrX(), 100.0f + x);
    }
}

TEST_F(GameObjectTest, TheAnimationAdvancesOnlyWhileTheObjectIsVisible) {
    const struct Case {
        const char* what;
        std::function<void(CGameObject&, CEntity&)> setup;
        int frame;
    } cases[] = {
        {"visible", [](CGameObject&, CEntity&) {}, 2},
        {"hidden", [](CGameObject& o, CEntity&) { o.Hide(); }, 0},
        {"visible flag off", [](CGameObject& o, CEntity&) { o.SetVisible(false); }, 0},
        {"hidden parent", [](CGameObject& o, CEntity& parent) { o.AttachTo(&parent); parent.Hide(); }, 0},
        {"destroyed", [](CGameObject& o, CEntity&) { o.Destroy(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four frames at 8 a second make 0.125 s a frame. Three updates of that length give two
        // steps, from frame 0 to 2, because the first one only starts the clock.
        CGameObject* object = Make(Solid(8, 8, 0xFFFFFFFF, 4, 8.0f), 0, 0);
        CEntity* parent = manager_->Create<CEntity>();
        c.setup(*object, *parent);
        // The object is updated directly and the manager is not, so the destroyed object is still
        // in memory when its frame is read.
        for (int i = 0; i < 3; ++i)
            object->Update(0.125f);  // the first update only starts the clock
        EXPECT_EQ(object->GetAnimation().GetFrame(), c.frame);
    }
}

// ---- Drawing --------------------------------------------------------------------------------

TEST_F(GameObjectTest, DrawnAlphaIsTheColourAlphaTimesTheScreenOpacityTruncated) {
    // The object keeps its own opacity of 1; the factor of 0.5 reaches it only through the parent.
    CEntity* parent = manager_->Create<CEntity>();
    parent->SetOpacity(0.5f);
    CGameObject* object = Make(Solid(20, 20, 0xFFFF0000), 400, 300);
    object->AttachTo(parent);
    // Alpha 127 (255 × 0.5 = 127.5) over white keeps 128 of green and blue; 128 would keep 127.
    const Image image = DrawnFrame(0xFFFFFFFF, [&] { object->Render(); });
    EXPECT_EQ(image.At(400, 300), (Rgb{255, 128, 128}));
    EXPECT_EQ(image.At(420, 300), testsupport::kWhite);
    // The faded alpha must not stay in the animation. With 127 stored, the next frame would
    // multiply it by 0.5 again and the object would fade away frame by frame.
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(object->GetAnimation().GetColor(corner), 0xFFFF0000u) << corner;
}

TEST_F(GameObjectTest, NothingIsDrawnWithoutScreenOpacityOrHeight) {
    // An opacity of -1 means that the one from the constructor is left alone. In the first case
    // that is 0, taken from the colour.
    const struct Case {
        const char* what;
        uint32_t color;
        float opacity;
        float parentScaleY;
    } cases[] = {
        {"colour alpha 0", 0x00FF0000, -1.0f, 1.0f},
        {"opacity 0", 0xFFFF0000, 0.0f, 1.0f},
        {"parent squashed to no height", 0xFFFF0000, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntity* parent = manager_->Create<CEntity>();
        parent->SetScaleY(c.parentScaleY);
        CGameObject* object = Make(Solid(20, 20, c.color), 400, 300);
        object->AttachTo(parent);
        if (c.opacity >= 0.0f)
            object->SetOpacity(c.opacity);
        const Image image = DrawnFrame(0xFF000000, [&] { object->Render(); });
        EXPECT_EQ(image.At(400, 300), kBlack);
        // The square at full size reaches from y 290 to 310. This point near its top edge catches
        // an object that is drawn at full height although its screen scale is 0.
        EXPECT_EQ(image.At(400, 291), kBlack);
        // Skipping the drawing must leave the stored colour as it was, alpha included.
        EXPECT_EQ(object->GetAnimation().GetColor(0), c.color);
    }
}

TEST_F(GameObjectTest, AngleAndScalesComposeWithTheParentsScreenValues) {
    // Parent: scale x 2, turned by a quarter; own scale y 3. A 20×10 bar drawn 40×30 and upright.
    CEntity* parent = manager_->Create<CEntity>();
    // The object sits at the parent's origin, so its centre stays at (400, 300) however the parent
    // is turned.
    parent->SetXY(400, 300);
    parent->SetScaleX(2);
    parent->SetAngle(kHalfPi);
    CGameObject* object = Make(Solid(20, 10, 0xFFFF0000), 0, 0, 0.0f, 1.0f, 3.0f);
    object->AttachTo(parent);
    const Image image = DrawnFrame(0xFF000000, [&] { object->Render(); });
    // Upright, the bar covers x from 385 to 415 and y from 280 to 320, and the probes lie a few
    // pixels either side of each edge. An unturned bar would reach from x 380 to 420 and paint the
    // point at 382.
    const struct Probe {
        int x, y;
        Rgb color;
    } probes[] = {{400, 300, kRed}, {386, 300, kRed}, {413, 300, kRed}, {400, 281, kRed}, {400, 318, kRed},
                  {382, 300, kBlack}, {417, 300, kBlack}, {400, 277, kBlack}, {400, 322, kBlack}};
    for (const Probe& p : probes)
        EXPECT_EQ(image.At(p.x, p.y), p.color) << "at (" << p.x << ", " << p.y << ")";
}

TEST_F(GameObjectTest, ClippingLimitsTheObjectAndIsLiftedAfterItsDrawing) {
    CGameObject* clipped = Make(Solid(40, 40, 0xFFFF0000), 400, 300);
    // The last two numbers are width and height, so the clip ends before x 420 and y 310. The
    // object covers 380 to 420 both ways; (419, 309) is the last pixel drawn and (400, 310) is
    // already outside.
    clipped->SetClippingRect(390, 290, 30, 20);
    // Lies entirely outside the clip and is drawn second. If the clipping outlasted the first
    // object, this one would not appear.
    CGameObject* after = Make(Solid(40, 40, 0xFF0000FF), 100, 100);
    const Image image = DrawnFrame(0xFF000000, [&] {
        clipped->Render();
        after->Render();
    });
    for (const auto& [x, y, color] : std::vector<std::tuple<int, int, Rgb>>{
             {390, 290, kRed}, {419, 309, kRed}, {389, 300, kBlack}, {400, 310, kBlack}, {385, 285, kBlack},
             {100, 100, testsupport::kBlue}, {81, 81, testsupport::kBlue}})
        EXPECT_EQ(image.At(x, y), color) << "at (" << x << ", " << y << ")";
    // Only the renderer's clipping is lifted; the object keeps its own setting for the next frame.
    EXPECT_TRUE(clipped->IsClipping());
}

// ---- Script class ---------------------------------------------------------------------------

class GameObjectScriptTest : public GameObjectTest {
protected:
    void SetUp() override {
        GameObjectTest::SetUp();
        runner_ = std::make_unique<scripttest::ScriptRunner>(dir_);
    }
    void TearDown() override {
        // Drops the globals the script tests set and collects them while the manager still exists.
        // A test that introduces another global should add its name here.
        runner_->Run("obj, other, anim, fx, missing, r = nil; collectgarbage()");
        runner_.reset();
        GameObjectTest::TearDown();
    }
    template <typename T>
    static void SetGlobal(const char* name, T* entity) {
        // Scripts get an entity reference and not the bare pointer, so a handle can be recognised
        // as stale once its target is gone.
        luabind::globals(PelorinEngine::GetScriptManager().GetState())[name] = PelorinEngine::MakeEntityRef(entity);
    }

    std::unique_ptr<scripttest::ScriptRunner> runner_;
};

TEST_F(GameObjectScriptTest, ScriptsReachTheObjectItsAnimationAndItsSystems) {
    // Built without Make, which names every object "object", so that the name read by the script
    // is distinctive.
    CGameObject* object = new CGameObject("cup", Solid(40, 20, 0xFFFF0000), 100, 100, 0, 0, 1, 1);
    CGameObject* other = Make(Solid(8, 8, 0xFFFFFFFF), 500, 500);
    SetGlobal("obj", object);
    SetGlobal("other", other);
    const std::string file = Emitter(-1);

    EXPECT_EQ(runner_->Value<std::string>("obj:GetName()"), "cup");
    EXPECT_EQ(runner_->Value<float>("obj:GetAnimation():GetWidth()"), 40.0f);
    EXPECT_FALSE(runner_->Value<bool>("obj:HasParticleSystem()"));
    runner_->ExpectClean("fx = obj:AddParticleSystem('" + file + "', 'Spark', true)");
    EXPECT_TRUE(runner_->Value<bool>("obj:HasParticleSystem() and obj:GetParticleSystem(0) ~= nil"));
    // Stops the test here if the list is empty, since the next line goes through the pointer.
    ASSERT_NE(object->GetParticleSystem(0), nullptr);
    EXPECT_EQ(object->GetParticleSystem(0)->GetParent(), object);
    runner_->ExpectClean("obj:Update(0.125)");

    // One system means that index 1 equals the count. The script gets a warning and nil, not an
    // error, and carries on.
    EXPECT_EQ(runner_->Run("missing = obj:GetParticleSystem(1)"), std::vector<std::string>{kAccessWarning});
    EXPECT_TRUE(runner_->Value<bool>("missing == nil"));
    EXPECT_EQ(runner_->Run("obj:DeleteParticleSystem(-1)"), std::vector<std::string>{kDeleteWarning});
    runner_->ExpectClean("obj:DeleteParticleSystem(0)");
    EXPECT_FALSE(runner_->Value<bool>("obj:HasParticleSystem()"));
    runner_->ExpectClean("obj:AddParticleSystem('" + file + "', 'Spark', false); obj:ResetParticleSystem()");
    EXPECT_FALSE(object->HasParticleSystem());

    // The clipper base is reached through the same handle.
    runner_->ExpectClean("obj:SetClippingRect(1, 2, 3, 4)");
    EXPECT_TRUE(object->IsClipping());
    // The script passes x, y, width and height; the right edge is 1 + 3 = 4.
    EXPECT_EQ(object->GetClippingRect().x2, 4.0f);

    // A handle on a replaced animation is stale, never the new one's.
    runner_->ExpectClean("anim = obj:GetAnimation(); obj:SetAnimation(other:GetAnimation()); obj:SetAnimation(nil)");
    // The width of 8 comes from the other object's animation, and the nil given afterwards has not
    // removed it.
    EXPECT_EQ(object->GetAnimation().GetWidth(), 8.0f);
    EXPECT_TRUE(runner_->Fails("anim:GetWidth()"));

    // The two objects are some 400 pixels apart. A missing object is an error for the script and
    // not simply false.
    EXPECT_FALSE(runner_->Value<bool>("IsIntersect(obj, other, 0)"));
    EXPECT_TRUE(runner_->Fails("IsIntersect(obj, nil, 0)"));
}

// Script numbers are doubles: 2^32 and beyond would wrap to index 0 on their way to an int.
TEST_F(GameObjectScriptTest, IndexesBeyondTheIntRangeStayInvalidAndFractionsFail) {
    CGameObject* object = new CGameObject("cup", Solid(40, 20, 0xFFFF0000), 100, 100, 0, 0, 1, 1);
    SetGlobal("obj", object);
    runner_->ExpectClean("fx = obj:AddParticleSystem('" + Emitter(-1) + "', 'Spark', true)");
    // The system sits at index 0, where a wrapped 2^32, -2^32 or 2^40 would find it, or delete it
    // in the second call. 1/0 is infinity, which no int can hold.
    for (const char* index : {"2^32", "2^32 + 1", "-2^32", "2^40", "1/0"}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(runner_->Run(std::string("missing = obj:GetParticleSystem(") + index + ")"),
                  std::vector<std::string>{kAccessWarning});
        EXPECT_TRUE(runner_->Value<bool>("missing == nil"));
        EXPECT_EQ(runner_->Run(std::string("obj:DeleteParticleSystem(") + index + ")"),
                  std::vector<std::string>{kDeleteWarning});
    }
    // Cutting 0.5 down to 0 would hit the existing system, so a fraction is an error and not an
    // invalid index with a warning. 0/0 is not a number and is refused in the same way.
    for (const char* call : {"obj:GetParticleSystem(0.5)", "obj:DeleteParticleSystem(0.5)", "obj:DeleteParticleSystem(0/0)"})
        EXPECT_TRUE(runner_->Fails(call)) << call;
    EXPECT_NE(object->GetParticleSystem(0), nullptr) << "the one system is still there";
}

} // namespace
