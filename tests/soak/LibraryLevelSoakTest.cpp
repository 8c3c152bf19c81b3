// The sample game played round after round for a long stretch of game time on a fixed frame
// step: into the library from the menu, a decoy, the hint, the crowbar to the slot and onto
// the drawer, objects found, and out again to the menu, through the cut-scene or half-way.
// Measured on the menu after each round from the first minute on, nothing may grow: not the
// resident memory or the heap beyond noise, and not one entity, sound, script animation,
// cached level texture or reference into Lua. At the end the game shuts down with nothing
// left behind.
//
// The span is PELORIN_SOAK_MINUTES of game time (2 unless set); the figures go to stdout.

#include "application/SampleGame.h"

#include "EntityManager/CountBase.h"
#include "EntityManager/Entity/Animation/ScriptAnimations.h"
#include "audio/AudioManager.h"
#include "audio/Track.h"
#include "resources/ResourceManager.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator statistics and release; GCC ships no header for them.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
extern "C" void __sanitizer_purge_allocator();
#endif

using namespace apptest;

namespace {

// 32 frames a second of game time, exact in binary.
constexpr float kStep = 1.0f / 32.0f;

// The menu's Play plank, the panel's slot and hint button, a spot of bare scene and the middle
// of the cut-scene's picture.
constexpr int kPlayX = 748, kPlayY = 475;
constexpr int kSlotX = 56, kSlotY = 718;
constexpr int kHintX = 940, kHintY = 718;
constexpr int kBareX = 330, kBareY = 200;
constexpr int kCutsceneX = 512, kCutsceneY = 334;

// Growth allowed from the first minute's figures to the last: what the allocators and the
// driver keep for reuse moves by a few pages, a leak of one level's worth by far more.
constexpr long kResidentNoiseKb = 4 * 1024;
constexpr long long kHeapNoiseBytes = 512 * 1024;
constexpr int kLuaNoiseKb = 64;

float SoakMinutes() {
    const char* text = std::getenv("PELORIN_SOAK_MINUTES");
    const float minutes = text ? std::strtof(text, nullptr) : 0.0f;
    return minutes > 0.0f ? minutes : 2.0f;
}

// Freed memory goes back to the system first: whether the allocator still holds the last
// level's pictures (tens of MiB) is luck of timing, and would swing the figure both ways.
long ResidentKb() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes handed out by the allocator and not yet freed.
long long HeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

// References C++ holds into Lua (luabind objects among them): the registry's numbered slots
// that hold a value. The slots given back hold numbers, the links of the free list.
int LiveRegistryReferences(lua_State* L) {
    int live = 0;
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TNUMBER && lua_tointeger(L, -2) > LUA_RIDX_LAST && lua_type(L, -1) != LUA_TNUMBER)
            ++live;
        lua_pop(L, 1);
    }
    return live;
}

struct Figures {
    float minute = 0;
    double wallSeconds = 0;
    long residentKb = 0;
    long long heapBytes = 0;
    int entities = 0;
    int tracks = 0;
    std::size_t scriptAnimations = 0;
    int references = 0;
    int luaKb = 0;
    int levelTexturesCached = 0;
};

class LibraryLevelSoakTest : public SampleGame {
protected:
    // One frame of game time as the frame loop makes it: entities, sounds, the game's own
    // hook, then the picture.
    void Frame() {
        app->GetEntityManager()->Update(kStep);
        app->GetAudioManager()->Update(kStep);
        Tick(*app, kStep);
        CallPlatform(*app, PGE_RENDERFUNC);
        gameSeconds_ += kStep;
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds; t += kStep)
            Frame();
    }

    // A click, then a quarter second of frames.
    void ClickThenRun(int x, int y, float seconds = 0.25f) {
        Click(x, y);
        Run(seconds);
    }

    // Every picture file of the level, as its scripts name them.
    std::vector<std::string> LevelTextures() {
        RunLua(R"(
            local files, L = {}, LibraryLayout
            local function add(file) if file then files[#files + 1] = file end end
            add(L.background)
            for _, o in ipairs(L.objects) do add(o.file) end
            add(L.tool.file) add(L.tool.icon) add(L.drawer.closed.file) add(L.drawer.open.file)
            add(L.panel.file) add(L.panel.hint.file) add(L.cutscene.file)
            levelFiles = table.concat(files, '\n')
        )");
        std::vector<std::string> files;
        std::istringstream lines(GlobalAs<std::string>("levelFiles").value_or(""));
        for (std::string line; std::getline(lines, line);)
            files.push_back(line);
        return files;
    }

    // One round from the menu back to the menu; every other one ends half-way, with objects
    // still in the air.
    void PlayRound(int round) {
        ClickThenRun(kPlayX, kPlayY, 1.0f);
        ASSERT_EQ(Eval("play_field ~= nil"), "true") << "round " << round;

        const Placed& decoy = decoys_[static_cast<std::size_t>(round) % decoys_.size()];
        ClickThenRun(decoy.x, decoy.y, 0.5f);
        ClickThenRun(kHintX, kHintY, 2.0f);

        ClickThenRun(tool_.x, tool_.y, 0.5f);
        if (round % 2 == 1) {
            ClickThenRun(kSlotX, kSlotY);
            ClickThenRun(kBareX, kBareY);
        }
        ClickThenRun(kSlotX, kSlotY);
        ClickThenRun(drawer_.x, drawer_.y, 0.5f);

        if (round % 2 == 0) {
            for (const Placed& t : tasks_)
                ClickThenRun(t.x, t.y, 0.5f);
            // The last arrival, the cut-scene's second of fading in, then its click.
            Run(3.0f);
            ClickThenRun(kCutsceneX, kCutsceneY, 1.0f);
        } else {
            ClickThenRun(tasks_[0].x, tasks_[0].y, 0.5f);
            Click(tasks_[1].x, tasks_[1].y);
            RunLua("LeaveLevel()");
            Run(1.0f);
        }
        ASSERT_EQ(Eval("play_field == nil and MenuRoot:GetOpacity() == 1"), "true") << "round " << round << Log();
    }

    Figures Measure(double wallSeconds) {
        Figures f;
        f.minute = gameSeconds_ / 60.0f;
        f.wallSeconds = wallSeconds;
        f.residentKb = ResidentKb();
        f.heapBytes = HeapBytes();
        f.entities = PelorinEngine::CCountBase::GetLiveCount();
        f.tracks = PelorinEngine::CTrack::GetLiveCount();
        f.scriptAnimations = PelorinEngine::ScriptAnimationCount();
        // What only the collector would let go of is not kept.
        f.references = References();
        RunLua("luaKb = math.floor(collectgarbage('count'))");
        f.luaKb = GlobalAs<int>("luaKb").value_or(-1);
        for (const std::string& file : levelTextures_)
            f.levelTexturesCached += PelorinEngine::CResourceManager::GetInstance().IsTextureCached(file) ? 1 : 0;
        return f;
    }

    static int References() {
        RunLua("collectgarbage('collect')");
        return LiveRegistryReferences(LuaState());
    }

    // After a game's end: no entity, sound or script animation, and the engine said so.
    void ExpectNothingLeft() {
        EXPECT_EQ(PelorinEngine::CCountBase::GetLiveCount(), 0);
        EXPECT_EQ(PelorinEngine::CTrack::GetLiveCount(), 0);
        EXPECT_EQ(PelorinEngine::ScriptAnimationCount(), 0u);
        // The log goes on over the games of the test: every game's end says 0.
        const std::string log = Log();
        for (const std::string what : {"EntityManager", "AudioManager"}) {
            const std::string entry = "Info: " + what + " is destroyed: ";
            EXPECT_EQ(CountEntries(log, entry + "0"), Count(log, "\t" + entry)) << log;
            EXPECT_GE(Count(log, "\t" + entry), 1u) << log;
        }
    }

    float gameSeconds_ = 0;
    std::vector<Placed> tasks_, decoys_;
    Placed tool_, drawer_;
    std::vector<std::string> levelTextures_;
};

void Print(const Figures& f) {
    std::printf("%6.2f %8.1f %10ld %12lld %8d %6d %10zu %6d %7d %8d\n", f.minute, f.wallSeconds, f.residentKb,
                f.heapBytes, f.entities, f.tracks, f.scriptAnimations, f.references, f.luaKb, f.levelTexturesCached);
    std::fflush(stdout);
}

TEST_F(LibraryLevelSoakTest, RoundAfterRoundNothingGrowsAndNothingIsLeftAtTheEnd) {
    const auto start = std::chrono::steady_clock::now();
    const auto wall = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    OpenMenu();
    tasks_ = Layout("task");
    decoys_ = Layout("decoy");
    ASSERT_EQ(tasks_.size(), 6u);
    ASSERT_FALSE(decoys_.empty());
    tool_ = Layout("tool").front();
    drawer_ = Layout("drawer").front();
    levelTextures_ = LevelTextures();
    ASSERT_FALSE(levelTextures_.empty());

    const float span = SoakMinutes() * 60.0f;
    std::printf("%6s %8s %10s %12s %8s %6s %10s %6s %7s %8s\n", "minute", "wall s", "RSS KiB", "heap bytes",
                "entities", "sounds", "animations", "refs", "Lua KiB", "textures");
    std::vector<Figures> figures;
    float nextMinute = 60.0f;
    int rounds = 0;
    while (gameSeconds_ < span) {
        PlayRound(rounds++);
        if (HasFatalFailure())
            return;
        if (gameSeconds_ >= nextMinute || gameSeconds_ >= span) {
            figures.push_back(Measure(wall()));
            Print(figures.back());
            while (nextMinute <= gameSeconds_)
                nextMinute += 60.0f;
        }
    }
    std::printf("%d rounds in %.1f s of game time, %.1f s of wall time\n", rounds, gameSeconds_, wall());
    ASSERT_GE(figures.size(), 2u) << "the span ends within the first minute";

    const Figures& first = figures.front();
    const Figures& last = figures.back();
    for (const Figures& f : figures) {
        SCOPED_TRACE("minute " + std::to_string(f.minute));
        EXPECT_EQ(f.entities, first.entities);
        EXPECT_EQ(f.tracks, first.tracks);
        EXPECT_EQ(f.scriptAnimations, first.scriptAnimations);
        EXPECT_EQ(f.references, first.references);
        EXPECT_EQ(f.levelTexturesCached, 0) << "the level's pictures outlive the level";
        EXPECT_LE(f.luaKb - first.luaKb, kLuaNoiseKb);
    }
    EXPECT_LE(last.heapBytes - first.heapBytes, kHeapNoiseBytes);
    EXPECT_LE(last.residentKb - first.residentKb, kResidentNoiseKb);
    ExpectCleanLog();

    // Shut down, nothing is left. The script state outlives the game and keeps the classes
    // registered along the way: a second, short game must leave exactly as many references.
    app.reset();
    ExpectNothingLeft();
    const int referencesAfter = References();
    Start();
    OpenMenu();
    PlayRound(0);
    app.reset();
    ExpectNothingLeft();
    EXPECT_EQ(References(), referencesAfter);
}

} // namespace
