// pgeParticleSystem: the ".psi" record, emission arithmetic, motion, colours and drawing.
#include "PgeTestSupport.h"

#include "platform/pgeParticleSystem.h"
#include "platform/pgeSprite.h"
#include "support/RecordingBackend.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// A ".psi" file built byte by byte at the offsets of the file format, so a wrong struct
// layout cannot hide behind the same struct being used to write and to read.
class PsiBytes {
public:
    // Sets only what a visible, motionless particle needs. Everything else stays zero from bytes_,
    // so speed, forces, spread, spin and variations are off until a test turns them on. Equal
    // minimum and maximum life make every particle last 10 seconds.
    PsiBytes() {
        Int(4, 30);           // emission rate
        Float(8, -1.0f);      // endless
        Float(12, 10.0f);     // particle life
        Float(16, 10.0f);
        Float(64, 1.0f);      // size start, end
        Float(68, 1.0f);
        for (int c = 0; c < 4; ++c) {
            Float(88 + 4 * c, 1.0f);   // colour start
            Float(104 + 4 * c, 1.0f);  // colour end
        }
    }
    PsiBytes& Int(size_t offset, int32_t v) { return Raw(offset, &v, 4); }
    PsiBytes& Float(size_t offset, float v) { return Raw(offset, &v, 4); }
    PsiBytes& Byte(size_t offset, uint8_t v) { return Raw(offset, &v, 1); }
    PsiBytes& Color(size_t offset, float r, float g, float b, float a) {
        return Float(offset, r).Float(offset + 4, g).Float(offset + 8, b).Float(offset + 12, a);
    }
    // A length under 128 gives a truncated record; it must not exceed 128. The length is passed to
    // the string explicitly because the record is full of zero bytes, which would otherwise end
    // the text early.
    std::string Text(size_t length = 128) const {
        return std::string(reinterpret_cast<const char*>(bytes_.data()), length);
    }

private:
    // Copies the value in the machine's own byte order, and offset + n must stay within the 128
    // bytes. Returning the object lets tests chain their changes onto the defaults.
    PsiBytes& Raw(size_t offset, const void* v, size_t n) {
        std::memcpy(bytes_.data() + offset, v, n);
        return *this;
    }
    std::array<uint8_t, 128> bytes_{};
};

// Byte positions within the record. Each colour takes four floats in the order r, g, b, a, so
// kColEnd is 88 + 16 = 104 and the green of the start colour is kColStart + 4. The enum is
// unscoped so that its values pass as size_t without a cast.
enum Offset : size_t {
    kRate = 4, kSystemLife = 8, kLifeMin = 12, kLifeMax = 16, kDirection = 20, kSpread = 24,
    kFollow = 28, kSpeedMin = 32, kSpeedMax = 36, kGravityMin = 40, kGravityMax = 44,
    kRadialMin = 48, kRadialMax = 52, kTangentialMin = 56, kTangentialMax = 60,
    kSizeStart = 64, kSizeEnd = 68, kSizeVar = 72, kSpinStart = 76, kSpinEnd = 80, kSpinVar = 84,
    kColStart = 88, kColEnd = 104, kColorVar = 120, kAlphaVar = 124
};

using Quad = std::array<host::GpuVertex, 4>;

struct Point {
    float x, y;
};

// The average of the corners does not change when a quad is turned or scaled about its middle.
// With the hot spot at (8, 8) of a 16x16 sprite it gives the particle's location whatever its size
// or spin.
Point Centre(const Quad& q) {
    return {(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
}
// Reads the first vertex only, which is enough where all four corners share one colour.
uint32_t Alpha(const Quad& q) { return q[0].col >> 24; }

class ParticleSystemTest : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        sprite_ = std::make_unique<pgeSprite>(0, 0.0f, 0.0f, 16.0f, 16.0f);
        sprite_->SetHotSpot(8.0f, 8.0f);  // quad centre = particle location
        // A fixed seed before each test makes the random births repeat from run to run.
        pge_->Random_Seed(1);
    }
    void TearDown() override {
        sprite_.reset();
        PgeFixture::TearDown();
    }

    // Goes through a real file, so each test also uses the loading constructor. The system keeps a
    // pointer to sprite_ rather than a copy, so a colour set on the sprite after Load still shows
    // in what is drawn.
    std::unique_ptr<pgeParticleSystem> Load(const PsiBytes& psi, size_t length = 128) {
        const std::string path = dir_ / "test.psi";
        pgetest::WriteFile(path, psi.Text(length));
        return std::make_unique<pgeParticleSystem>(path.c_str(), sprite_.get());
    }

    // Runs the callback and keeps the four vertices of each quad it drew, in drawing order. Tests
    // rely on that order to match particles between two renderings.
    std::vector<Quad> Quads(const std::function<void()>& draw) {
        std::vector<Quad> quads;
        for (const DrawnQuad& q : DrawQuads(draw))
            quads.push_back(q.v);
        return quads;
    }
    std::vector<Quad> Rendered(pgeParticleSystem& ps) {
        return Quads([&] { ps.Render(); });
    }

    pgetest::TempDir dir_;
    std::unique_ptr<pgeSprite> sprite_;
};

TEST_F(ParticleSystemTest, RecordIsReadAtTheFileOffsets) {
    PsiBytes psi;
    // The non-zero value at offset 0 shows that the stored sprite pointer is ignored. The 0xAB
    // right after the follow flag shows that the flag is read as a single byte: a wider read would
    // not give 1.
    psi.Int(0, 0x12345678).Byte(kFollow, 1).Byte(kFollow + 1, 0xAB);
    // Each field gets a value of its own, 1000 plus its offset, so size start at 64 holds 1064 and
    // two swapped fields cannot go unnoticed. These are whole numbers that a float holds exactly,
    // which allows the exact comparison at the end.
    for (size_t offset = 4; offset < 128; offset += 4)
        if (offset != kFollow)
            psi.Float(offset, 1000.0f + offset);
    // Must follow the loop, which has just written a float over the integer rate.
    psi.Int(kRate, 77);
    auto ps = Load(psi);
    const pgeParticleSystemInfo& info = ps->info;

    EXPECT_EQ(info.spriteSlot, 0u);  // the stored pointer means nothing
    EXPECT_EQ(ps->GetSprite(), sprite_.get());
    EXPECT_EQ(info.nEmissionRate, 77);
    EXPECT_EQ(info.bFollowMotion, 1);

    struct Case {
        size_t offset;
        float value;
    };
    const Case cases[] = {
        {kSystemLife, info.fSystemLife},       {kLifeMin, info.fParticleLifeMin},
        {kLifeMax, info.fParticleLifeMax},     {kDirection, info.fDirection},
        {kSpread, info.fSpreadAngle},          {kSpeedMin, info.fSpeedMin},
        {kSpeedMax, info.fSpeedMax},           {kGravityMin, info.fGravityMin},
        {kGravityMax, info.fGravityMax},       {kRadialMin, info.fRadialAccelMin},
        {kRadialMax, info.fRadialAccelMax},    {kTangentialMin, info.fTangentialAccelMin},
        {kTangentialMax, info.fTangentialAccelMax}, {kSizeStart, info.fSizeStart},
        {kSizeEnd, info.fSizeEnd},             {kSizeVar, info.fSizeVariation},
        {kSpinStart, info.fSpinStart},         {kSpinEnd, info.fSpinEnd},
        {kSpinVar, info.fSpinVariation},       {kColStart, info.colStart.r},
        {kColStart + 4, info.colStart.g},      {kColStart + 8, info.colStart.b},
        {kColStart + 12, info.colStart.a},     {kColEnd, info.colEnd.r},
        {kColEnd + 4, info.colEnd.g},          {kColEnd + 8, info.colEnd.b},
        {kColEnd + 12, info.colEnd.a},         {kColorVar, info.fColorVariation},
        {kAlphaVar, info.fAlphaVariation},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, 1000.0f + c.offset) << "offset " << c.offset;
}

TEST_F(ParticleSystemTest, UnloadableFileLeavesASystemThatNeverEmits) {
    PsiBytes psi;
    psi.Int(kRate, 1000);
    struct Case {
        const char* name;
        bool write;
        size_t length;
    } const cases[] = {{"missing", false, 0}, {"127 bytes", true, 127}, {"empty", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ / (std::string(c.name) + ".psi");
        if (c.write)
            pgetest::WriteFile(path, psi.Text(c.length));
        pgeParticleSystem ps(path.c_str(), sprite_.get());
        // The 127-byte file does contain the rate of 1000, yet a record one byte short is rejected
        // as a whole and the rate stays 0.
        EXPECT_EQ(ps.info.nEmissionRate, 0);
        ps.Fire();
        for (int i = 0; i < 5; ++i)
            ps.Update(0.5f);
        EXPECT_EQ(ps.GetParticlesAlive(), 0);
        EXPECT_TRUE(Rendered(ps).empty());
    }
}

TEST_F(ParticleSystemTest, NullSpriteRunsButDrawsNothing) {
    const std::string path = dir_ / "test.psi";
    pgetest::WriteFile(path, PsiBytes().Int(kRate, 100).Text());
    pgeParticleSystem ps(path.c_str(), nullptr);
    ps.Fire();
    // 100 per second for 0.1 s makes 10 particles; without a sprite they are still born and
    // counted.
    ps.Update(0.1f);
    EXPECT_EQ(ps.GetParticlesAlive(), 10);
    EXPECT_TRUE(Quads([&] {
                    ps.Render();
                    ps.RenderTransformed(0.5f);
                }).empty());
}

// 30 × 0.02 rounds just below 0.6 in single precision: ten steps make 5 particles, not 6.
TEST_F(ParticleSystemTest, EmissionCarriesTheFractionToTheNextUpdate) {
    auto ps = Load(PsiBytes());
    ps->Fire();
    EXPECT_EQ(ps->GetAge(), -1.0f);
    // Only about 0.6 of a particle is due, so none is born and the fraction is kept. The next
    // update brings it to about 1.2, which gives one birth and carries about 0.2 onward.
    ps->Update(0.02f);
    EXPECT_EQ(ps->GetParticlesAlive(), 0);
    ps->Update(0.02f);
    EXPECT_EQ(ps->GetParticlesAlive(), 1);
    // Eight more updates after the two above make the ten steps.
    for (int i = 2; i < 10; ++i)
        ps->Update(0.02f);
    EXPECT_EQ(ps->GetParticlesAlive(), 5);
    EXPECT_EQ(ps->GetAge(), -1.0f);  // endless
    EXPECT_EQ(Rendered(*ps).size(), 5u);

    ps->Stop(false);
    for (int i = 0; i < 10; ++i)
        ps->Update(0.1f);
    EXPECT_EQ(ps->GetParticlesAlive(), 5);  // no births, no deaths before their 10 s
    // Even the youngest particle has now lived at least 10 × 0.1 + 9.5 = 10.5 s, past its life of
    // 10 s.
    ps->Update(9.5f);
    EXPECT_EQ(ps->GetParticlesAlive(), 0);
}

TEST_F(ParticleSystemTest, StopWithKillDropsEveryParticle) {
    auto ps = Load(PsiBytes().Int(kRate, 100));
    ps->Fire();
    ps->Update(0.1f);
    ASSERT_EQ(ps->GetParticlesAlive(), 10);
    ps->Stop(true);
    EXPECT_EQ(ps->GetParticlesAlive(), 0);
    // An age of -2 marks a stopped system, while -1 marks an endless one that is running.
    EXPECT_EQ(ps->GetAge(), -2.0f);
    EXPECT_TRUE(Rendered(*ps).empty());
}

TEST_F(ParticleSystemTest, PoolHoldsAtMostFiveHundred) {
    auto ps = Load(PsiBytes().Int(kRate, 100000));
    ps->Fire();
    ps->Update(1.0f);
    EXPECT_EQ(ps->GetParticlesAlive(), 500);
    // Another 1000 births are due here, but the pool is full and nobody has died, so the count
    // stays at 500.
    ps->Update(0.01f);
    EXPECT_EQ(ps->GetParticlesAlive(), 500);
    EXPECT_EQ(Rendered(*ps).size(), 500u);
}

TEST_F(ParticleSystemTest, SystemLifeEndsEmissionButNotTheParticles) {
    auto ps = Load(PsiBytes().Int(kRate, 100).Float(kSystemLife, 0.5f));
    ps->Fire();
    EXPECT_EQ(ps->GetAge(), 0.0f);
    ps->Update(0.3f);
    EXPECT_EQ(ps->GetParticlesAlive(), 30);
    // The age passes the system life of 0.5 s during this update. The whole step then emits
    // nothing, not even for the 0.2 s that were left, so the count stays at 30.
    ps->Update(0.6f);
    EXPECT_EQ(ps->GetAge(), -2.0f);
    EXPECT_EQ(ps->GetParticlesAlive(), 30);
    ps->Update(1.0f);
    EXPECT_EQ(ps->GetParticlesAlive(), 30);
    EXPECT_EQ(Rendered(*ps).size(), 30u);
}

TEST_F(ParticleSystemTest, StoppedSystemMovedThenFiredEmitsAtTheNewPlaceOnly) {
    auto ps = Load(PsiBytes().Int(kRate, 100));
    // While the system is stopped, a move also resets the previous place. Otherwise the births
    // would be spread along the line from (0, 0) to (500, 500).
    ps->MoveTo(500.0f, 500.0f);
    ps->Fire();
    ps->Update(0.1f);
    const auto quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 10u);
    for (const Quad& q : quads) {
        const Point c = Centre(q);
        // Each birth is shifted by up to 2 units on each axis; the extra 0.001 allows for float
        // rounding.
        EXPECT_NEAR(c.x, 500.0f, 2.001f);
        EXPECT_NEAR(c.y, 500.0f, 2.001f);
    }
}

TEST_F(ParticleSystemTest, MovingEmitterSpreadsBirthsAlongItsPath) {
    auto ps = Load(PsiBytes().Int(kRate, 1000));
    ps->Fire();
    ps->MoveTo(100.0f, 50.0f);  // running: the previous place stays (0, 0)
    ps->Update(0.1f);
    const auto quads = Rendered(*ps);
    ASSERT_EQ(quads.size(), 100u);
    int middle = 0;
    for (const Quad& q : quads) {
        const Point c = Centre(q);
        EXPECT_GE(c.x, -2.001f);
        EXPECT_LE(c.x, 102.001f);
        EXPECT_GE(c.y, -2.001f);
        EXPECT_LE(c.y, 52.001f);
        // Births placed only at the two ends would lie within 2 units of x = 0 or x = 100 and
        // never count here. An even spread puts about 60 of the 100 in this band, so requiring
        // more than 20 leaves ample room for chance.
        middle += c.x > 20.0f && c.x < 80.0f;
    }
    EXPECT_GT(middle, 20);

    // Not moved since: the next births gather at the emitter (appended after the others).
    ps->Update(0.1f);
    const auto next = Rendered(*ps);
    ASSERT_EQ(next.size(), 200u);
    for (size_t i = 100; i < next.size(); ++i) {
        const Point c = Centre(next[i]);
        EXPECT_NEAR(c.x, 100.0f, 2.001f);
        EXPECT_NEAR(c.y, 50.0f, 2.001f);
    }
}

// One particle, then no more births: its step over one update shows the forces.
TEST_F(ParticleSystemTest, ForcesAndDirectionMoveTheParticle) {
    struct Case {
        const char* name;
        float direction, speed, gravity, radial, tangential;
        bool follow;
        // Expected step over 0.1 s from birth position p (emitter at the origin).
        std::function<Point(Point)> step;
    };
    // Direction from the emitter, which sits at the origin, to the point; the point must not be
    // the origin itself.
    auto unit = [](Point p) {
        const float l = std::sqrt(p.x * p.x + p.y * p.y);
        return Point{p.x / l, p.y / l};
    };
    const float halfPi = 1.5707964f;
    // Speed 100 over 0.1 s gives a step of 10. An acceleration of 100 first builds a speed of 10,
    // which then moves the particle by 1 in the same update, so the force cases expect a step of
    // length 1. Because y grows downward, "up" is negative.
    const Case cases[] = {
        {"direction 0 is up", 0, 100, 0, 0, 0, false, [](Point) { return Point{0, -10}; }},
        {"direction pi/2 is right", halfPi, 100, 0, 0, 0, false, [](Point) { return Point{10, 0}; }},
        // The emitter moved right, from (-10, 0) to the origin.
        {"follow motion", 0, 100, 0, 0, 0, true, [](Point) { return Point{-10, 0}; }},
        // Velocity is updated before the location.
        {"gravity", 0, 0, 100, 0, 0, false, [](Point) { return Point{0, 1}; }},
        {"radial", 0, 0, 0, 100, 0, false, [&](Point p) { return unit(p); }},
        {"tangential", 0, 0, 0, 0, 100, false, [&](Point p) {
             // A quarter turn of the outward direction: a particle to the right of the emitter,
             // (1, 0), is pushed along (0, 1), which is down the screen.
             const Point d = unit(p);
             return Point{-d.y, d.x};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsiBytes psi;
        // A rate of 10 over the first 0.1 s gives exactly one birth.
        psi.Int(kRate, 10).Float(kDirection, c.direction).Byte(kFollow, c.follow);
        psi.Float(kSpeedMin, c.speed).Float(kSpeedMax, c.speed);
        psi.Float(kGravityMin, c.gravity).Float(kGravityMax, c.gravity);
        psi.Float(kRadialMin, c.radial).Float(kRadialMax, c.radial);
        psi.Float(kTangentialMin, c.tangential).Float(kTangentialMax, c.tangential);
        auto ps = Load(psi);
        // Moving before Fire() sets the starting place, and moving again after it leaves (-10, 0)
        // as the previous place. That gives the emitter the rightward motion which the follow case
        // needs, and it ends at the origin, from which the radial and tangential steps are
        // reckoned.
        ps->MoveTo(-10.0f, 0.0f);
        ps->Fire();
        ps->MoveTo(0.0f, 0.0f);
        ps->Update(0.1f);
        // Births stop before the second update, so both renderings show the same single particle.
        ps->Stop(false);
        const auto before = Rendered(*ps);
        ASSERT_EQ(before.size(), 1u);
        const Point born = Centre(before[0]);
        ps->Update(0.1f);
        const auto after = Rendered(*ps);
        ASSERT_EQ(after.size(), 1u);
        const Point moved = Centre(after[0]);
        const Point want = c.step(born);
        EXPECT_NEAR(moved.x - born.x, want.x, 0.01f);
        EXPECT_NEAR(moved.y - born.y, want.y, 0.01f);
    }
}

// Replays of the same seed must look the same as in the original: the draws of one birth
// come in a fixed order (life, path point, jitter x, y, spread, speed, gravity, radial,
// tangential, size, spin, r, g, b, a).
TEST_F(ParticleSystemTest, BirthDrawsComeInTheirFixedOrder) {
    PsiBytes psi;
    psi.Int(kRate, 10).Float(kLifeMin, 1.0f).Float(kLifeMax, 3.0f).Float(kSpread, 1.0f);
    psi.Float(kSpeedMin, 10.0f).Float(kSpeedMax, 50.0f);
    psi.Float(kSizeStart, 1.0f).Float(kSizeEnd, 3.0f).Float(kSizeVar, 1.0f);
    psi.Color(kColStart, 0.2f, 0.1f, 0.0f, 0.5f).Color(kColEnd, 0.8f, 0.9f, 1.0f, 1.0f);
    psi.Float(kColorVar, 1.0f).Float(kAlphaVar, 1.0f);
    auto ps = Load(psi);
    ps->Fire();
    ps->MoveTo(100.0f, 0.0f);  // from (0, 0)

    // One row for each draw, in the order listed above, so d[1] is the path point, d[5] the speed
    // and d[9] the size. The {0, 0} rows belong to forces and spin left at zero; they are kept so
    // that the calls match those of a birth one for one.
    const float ranges[][2] = {{1, 3}, {0, 1}, {-2, 2}, {-2, 2}, {0, 1}, {10, 50}, {0, 0}, {0, 0},
                               {0, 0}, {1, 3}, {0, 0}, {0.2f, 0.8f}, {0.1f, 0.9f}, {0, 1}, {0.5f, 1}};
    float d[15];
    pge_->Random_Seed(7);
    for (int i = 0; i < 15; ++i)
        d[i] = pge_->Random_Float(ranges[i][0], ranges[i][1]);
    // Restarts the sequence, so that the birth in the next update receives the same 15 numbers as
    // d.
    pge_->Random_Seed(7);
    ps->Update(0.1f);
    ps->Stop(false);

    const auto born = Rendered(*ps);
    ASSERT_EQ(born.size(), 1u);
    const Point at = Centre(born[0]);
    // The path runs from (0, 0) to (100, 0), so the path draw affects x only, and y is the jitter
    // alone. The particle is compared straight after birth, before it has moved or its colour has
    // changed.
    EXPECT_NEAR(at.x, 100.0f * d[1] + d[2], 1e-3f);
    EXPECT_NEAR(at.y, d[3], 1e-3f);
    EXPECT_NEAR(born[0][1].x - born[0][0].x, 16.0f * d[9], 1e-3f);
    EXPECT_EQ(born[0][0].col, pgeColorRGB(d[11], d[12], d[13], d[14]).GetHWColor());

    // Direction 0 points up, which is the angle -pi/2. The spread of 1 is centred on it, so half
    // of it, 0.5, is taken off the draw.
    const float angle = -1.5707964f + d[4] - 0.5f;
    ps->Update(0.1f);
    const Point moved = Centre(Rendered(*ps).at(0));
    EXPECT_NEAR(moved.x - at.x, std::cos(angle) * d[5] * 0.1f, 1e-3f);
    EXPECT_NEAR(moved.y - at.y, std::sin(angle) * d[5] * 0.1f, 1e-3f);
}

TEST_F(ParticleSystemTest, NegativeStartRedKeepsTheSpriteColourAndFadesAlpha) {
    PsiBytes psi;
    psi.Int(kRate, 100).Float(kLifeMin, 1.0f).Float(kLifeMax, 1.0f);
    // A negative start red is a marker rather than a colour: the particle takes the sprite's red,
    // green and blue, and only its alpha follows the record.
    psi.Color(kColStart, -1, 0, 0, 1).Color(kColEnd, 0, 0, 0, 0);
    auto ps = Load(psi);
    sprite_->SetColor(0xFF336699);
    ps->Fire();
    ps->Update(0.1f);
    ps->Stop(false);

    // One more than the largest 8-bit alpha, so the first frame passes the "less than" check.
    uint32_t previous = 256;
    // The last frame drawn comes 0.7 s after the births, within the life of 1 s, so all ten
    // particles are present each time.
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        const auto quads = Rendered(*ps);
        ASSERT_EQ(quads.size(), 10u);
        const uint32_t alpha = Alpha(quads[0]);
        EXPECT_LT(alpha, previous);
        previous = alpha;
        for (const Quad& q : quads)
            for (const host::GpuVertex& v : q) {
                EXPECT_EQ(v.col & 0xFFFFFFu, 0x336699u);
                EXPECT_EQ(v.col >> 24, alpha);  // one burst ages in step
            }
        // Rendering has to leave the sprite's own colour as it was, since other drawing and the
        // next frame start from it.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(sprite_->GetColor(i), 0xFF336699u) << "vertex " << i;
        ps->Update(0.1f);
    }
}

TEST_F(ParticleSystemTest, OutOfRangeColoursAreClampedNotWrapped) {
    struct Case {
        const char* name;
        float r, g, b, a;
        uint32_t expected;
    } const cases[] = {
        {"sprite colour, alpha 1.5", -1.0f, 0.0f, 0.0f, 1.5f, 0xFF336699u},
        {"sprite colour, alpha -0.5", -1.0f, 0.0f, 0.0f, -0.5f, 0x00336699u},
        {"own colour", 2.0f, -0.5f, 0.5f, 1.5f, 0xFFFF007Fu},
    };
    // Start and end colours are equal, so age has no effect on the result. In the last case red
    // 2.0 becomes 0xFF, green -0.5 becomes 0, and blue 0.5 × 255 = 127.5 is cut down to 0x7F.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsiBytes psi;
        psi.Int(kRate, 10).Color(kColStart, c.r, c.g, c.b, c.a).Color(kColEnd, c.r, c.g, c.b, c.a);
        auto ps = Load(psi);
        sprite_->SetColor(0xFF336699);
        ps->Fire();
        ps->Update(0.1f);
        const auto quads = Rendered(*ps);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0][0].col, c.expected);
    }
}

TEST_F(ParticleSystemTest, RenderTransformedScalesAlphaOnly) {
    // Covers both ways of colouring: -1 keeps the sprite's colour, 0.25 uses the colours of the
    // record.
    for (const float startRed : {-1.0f, 0.25f}) {
        SCOPED_TRACE(startRed);
        PsiBytes psi;
        psi.Int(kRate, 50).Float(kLifeMin, 1.0f).Float(kLifeMax, 1.0f);
        psi.Color(kColStart, startRed, 0.5f, 0.75f, 1.0f).Color(kColEnd, 1.0f, 0.5f, 0.75f, 0.0f);
        auto ps = Load(psi);
        sprite_->SetColor(0xFF336699);
        ps->Fire();
        // Seven steps make 0.91 s, just inside the life of 1 s, so particles of many ages and thus
        // many alpha values are on screen together.
        for (int i = 0; i < 7; ++i)
            ps->Update(0.13f);
        const auto full = Rendered(*ps);
        const auto half = Quads([&] { ps->RenderTransformed(0.5f); });
        ASSERT_EQ(full.size(), half.size());
        ASSERT_FALSE(full.empty());
        bool sawOdd = false;
        for (size_t i = 0; i < full.size(); ++i) {
            const uint32_t a = Alpha(full[i]);
            sawOdd |= (a & 1) != 0;
            // trunc(0.5 · a · 255) is exactly half of trunc(a · 255), rounded down.
            EXPECT_EQ(Alpha(half[i]), a / 2) << "particle " << i;
            EXPECT_EQ(half[i][0].col & 0xFFFFFFu, full[i][0].col & 0xFFFFFFu);
            EXPECT_EQ(half[i][2].x, full[i][2].x);
        }
        EXPECT_TRUE(sawOdd) << "no odd alpha: rounding would go unnoticed";
        EXPECT_EQ(sprite_->GetColor(0), 0xFF336699u);
    }
}

TEST_F(ParticleSystemTest, OffsetAndScaleApplyWhenDrawing) {
    auto ps = Load(PsiBytes().Int(kRate, 10).Float(kSizeStart, 2.0f).Float(kSizeEnd, 2.0f));
    ps->MoveTo(100.0f, 200.0f);
    ps->Fire();
    ps->Update(0.1f);
    const auto plain = Rendered(*ps);
    ps->Transpose(10.0f, 20.0f);
    ps->SetScale(3.0f);
    // No update happens between the two renderings, so they show the same particle and differ only
    // by the offset and scale. The scale applies to the location as well as the size: a particle
    // near (100, 200) is drawn near (310, 620).
    const auto moved = Rendered(*ps);
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(moved.size(), 1u);
    const Point p = Centre(plain[0]), m = Centre(moved[0]);
    EXPECT_NEAR(m.x, 10.0f + 3.0f * p.x, 1e-3f);
    EXPECT_NEAR(m.y, 20.0f + 3.0f * p.y, 1e-3f);
    EXPECT_FLOAT_EQ(plain[0][1].x - plain[0][0].x, 32.0f);  // 16 × size 2
    EXPECT_FLOAT_EQ(moved[0][1].x - moved[0][0].x, 96.0f);
}

TEST_F(ParticleSystemTest, ZeroLifeParticlesDrawFiniteQuads) {
    PsiBytes psi;
    psi.Int(kRate, 100).Float(kLifeMin, 0.0f).Float(kLifeMax, 0.0f);
    // With a life of zero, a rate of change worked out as difference over life would be 2 / 0,
    // infinite, for the size and 0 / 0, not a number, for the spin. Either would spoil the
    // vertices.
    psi.Float(kSizeStart, 1.0f).Float(kSizeEnd, 3.0f);   // change over no time
    psi.Float(kSpinStart, 2.0f).Float(kSpinEnd, 2.0f);   // no change over no time
    psi.Color(kColStart, 0.2f, 0.2f, 0.2f, 1.0f).Color(kColEnd, 0.8f, 0.2f, 0.2f, 0.0f);
    auto ps = Load(psi);
    ps->Fire();
    for (int frame = 0; frame < 3; ++frame) {
        ps->Update(0.1f);
        const auto quads = Rendered(*ps);
        ASSERT_EQ(quads.size(), 10u);  // the previous ones died, ten new ones
        for (const Quad& q : quads)
            for (const host::GpuVertex& v : q) {
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
                // 0.2 × 255 = 51 = 0x33, with full alpha: the particle shows its start colour,
                // with nothing of the end colour mixed in.
                EXPECT_EQ(v.col, 0xFF333333u);
            }
    }
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    PsiBytes psi;
    // Ranges, variations and motion are all switched on, so that a difference in almost any draw
    // would show in the vertices.
    psi.Int(kRate, 200).Float(kLifeMin, 0.2f).Float(kLifeMax, 0.9f).Float(kSpread, 6.0f);
    psi.Float(kSpeedMin, 10).Float(kSpeedMax, 90).Float(kGravityMin, -5).Float(kGravityMax, 30);
    psi.Float(kRadialMin, -20).Float(kRadialMax, 20).Float(kTangentialMin, -10).Float(kTangentialMax, 10);
    psi.Float(kSizeEnd, 3).Float(kSizeVar, 0.5f).Float(kSpinStart, -1).Float(kSpinEnd, 4).Float(kSpinVar, 0.5f);
    psi.Color(kColStart, 0.1f, 0.2f, 0.3f, 1).Color(kColEnd, 0.9f, 0.8f, 0.7f, 0).Float(kColorVar, 0.5f);
    psi.Float(kAlphaVar, 0.3f).Byte(kFollow, 1);

    // Seeds before loading and firing, then collects the quads of all 20 frames, so a difference
    // at any moment counts and not just one in the final picture.
    auto run = [&](uint32_t seed) {
        pge_->Random_Seed(seed);
        auto ps = Load(psi);
        ps->Fire();
        std::vector<Quad> all;
        for (int frame = 0; frame < 20; ++frame) {
            ps->MoveTo(5.0f * frame, 100.0f - 3.0f * frame);
            ps->Update(1.0f / 60.0f);
            const auto quads = Rendered(*ps);
            all.insert(all.end(), quads.begin(), quads.end());
        }
        return all;
    };
    const auto first = run(1);
    const auto second = run(1);
    const auto other = run(2);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    // Compares bit for bit, with no tolerance. The size check above must come first and be fatal,
    // because the byte count is taken from the first run only.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(Quad)), 0);
    // A different count already proves a difference; the bytes are compared only when the counts
    // match, which keeps the read within both vectors.
    EXPECT_TRUE(other.size() != first.size() ||
                std::memcmp(first.data(), other.data(), first.size() * sizeof(Quad)) != 0);
}

} // namespace
