// The sample game's library level as fast as the frame loop runs it: the game from its
// assembled folder, headless, with no frame rate limit and no frame governor, the pointer
// sweeping over the scene every frame. Prints frames per second and where each frame's time
// goes: scripts, the rest of the update, drawing with the present, and the loop itself (input,
// the mouse-over test, the loop's one-millisecond floor between frame starts). An empty frame
// (clear and present only) is measured in the same run for reference.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./sample_level_bench [frames]

#include "BenchSupport.h"
#include "SampleGameBench.h"

#include "application/GameApplication.h"
#include "platform/PGE.h"
#include "platform/PGEHost.h"
#include "script/ScriptClock.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using bench::Clock;
using PelorinEngine::ScriptClock;

// Nanoseconds; the scripts' time is also part of the update's or the render's.
struct Totals {
    std::int64_t update = 0, render = 0, scriptsInUpdate = 0, scriptsInRender = 0;
    int frames = 0;
};

// The engine's own callbacks, wrapped to time them. The loop ends once `framesLeft` frames
// were drawn.
pgeCallback g_frame = nullptr;
pgeCallback g_render = nullptr;
int g_framesLeft = 0;
bool g_sweep = false;
Totals g_totals;
// Whole frames, from one frame's start to the next, while g_timing.
bench::FrameLog g_frameLog;
bool g_timing = false;
Clock::time_point g_lastFrameStart;

std::int64_t Ns(Clock::duration d) { return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(); }

// The pointer crosses the scene above the panel on a path that meets every object now and then.
void MovePointer(int frame) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = pgeHost()->GetWindow().Id();
    e.motion.x = 40 + (frame * 7) % 944;
    e.motion.y = 60 + (frame * 3) % 580;
    SDL_PushEvent(&e);
}

bool TimedFrame() {
    if (g_framesLeft <= 0)
        return true;
    const std::int64_t scripts = ScriptClock::TotalNanoseconds();
    const auto start = Clock::now();
    if (g_timing && g_totals.frames > 0)
        g_frameLog.Add(bench::MsBetween(g_lastFrameStart, start));
    g_lastFrameStart = start;
    const bool quit = g_frame();
    g_totals.update += Ns(Clock::now() - start);
    g_totals.scriptsInUpdate += ScriptClock::TotalNanoseconds() - scripts;
    return quit;
}

bool TimedRender() {
    const std::int64_t scripts = ScriptClock::TotalNanoseconds();
    const auto start = Clock::now();
    g_render();
    glFinish();
    g_totals.render += Ns(Clock::now() - start);
    g_totals.scriptsInRender += ScriptClock::TotalNanoseconds() - scripts;
    ++g_totals.frames;
    if (g_sweep)
        MovePointer(g_totals.frames);
    --g_framesLeft;
    return false;
}

// Runs the game's own frame loop for that many frames; the wall time in milliseconds.
double RunFrames(PGE& pge, int frames) {
    g_framesLeft = frames;
    const auto start = Clock::now();
    pge.System_Start();
    return bench::MsBetween(start, Clock::now());
}

// Frames of the loop, a few at a time, until the script expression holds; false after
// `limit` frames.
bool RunUntil(PGE& pge, const std::string& expression, int limit) {
    for (int run = 0; run < limit; run += 10) {
        RunFrames(pge, 10);
        if (bench::LuaTrue(expression))
            return true;
    }
    std::fprintf(stderr, "Never came: %s\n", expression.c_str());
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    bench::PlayerFolder home;
    if (home.Path().empty() || !bench::EnterGameFolder(home.Path()))
        return 1;

    int status = 0;
    {
        GameApplication app;
        if (!app.Init()) {
            std::fprintf(stderr, "The game did not start; see Log.txt in %s\n", home.Path().c_str());
            return 1;
        }
        PGE& pge = *app.GetPge();
        pge.System_SetStateInt(PGE_FPS, 0);
        pge.System_SetStateBool(PGE_FRAMEGOVERNOR, false);
        g_frame = pge.System_GetStateFunc(PGE_FRAMEFUNC);
        g_render = pge.System_GetStateFunc(PGE_RENDERFUNC);
        pge.System_SetStateFunc(PGE_FRAMEFUNC, &TimedFrame);
        pge.System_SetStateFunc(PGE_RENDERFUNC, &TimedRender);

        // Past the intro, a player of our own, the title at four times the speed, the menu,
        // then Play, as its button does, and the level standing with the menu faded.
        bench::RunLua("EndIntro('Skipped by the benchmark.') "
                      "PlayerProfilesManager:AddPlayer('Bench') PlayerProfilesManager:SetCurrPlayer('Bench')");
        app.SetTimeScale(4.0f);
        bool ready = RunUntil(pge, "MenuRoot ~= nil and MenuRoot:GetOpacity() == 1", 20000);
        if (ready) {
            bench::RunLua("MenuPlay()");
            ready = RunUntil(pge, "play_field ~= nil and MenuRoot:GetOpacity() == 0", 20000);
        }
        app.SetTimeScale(1.0f);
        if (!ready) {
            status = 1;
        } else {
            g_sweep = true;
            RunFrames(pge, 200);  // warm-up
            g_totals = Totals();
            g_timing = true;
            const std::int64_t scriptsBefore = ScriptClock::TotalNanoseconds();
            const double wallMs = RunFrames(pge, frames);
            g_timing = false;
            const Totals t = g_totals;
            const std::int64_t scripts = ScriptClock::TotalNanoseconds() - scriptsBefore;
            g_sweep = false;
            // Scripts the loop ran outside the frame and render callbacks (mouse-over
            // handlers) count as scripts, not as the loop.
            const double n = t.frames;
            const double scriptsMs = scripts / 1e6 / n;
            const double updateMs = (t.update - t.scriptsInUpdate) / 1e6 / n;
            const double renderMs = (t.render - t.scriptsInRender) / 1e6 / n;
            const double frameMs = wallMs / n;
            const double loopMs = std::max(0.0, frameMs - updateMs - scriptsMs - renderMs);

            // The empty frame: the same clear and present with nothing drawn.
            const int emptyFrames = std::max(1, frames / 4);
            bench::FrameLog emptyLog;
            const auto start = Clock::now();
            for (int i = 0; i < emptyFrames; ++i) {
                const auto frameStart = Clock::now();
                pge.Gfx_BeginScene();
                pge.Gfx_Clear(0xFF000000);
                pge.Gfx_EndScene();
                glFinish();
                emptyLog.Add(bench::MsBetween(frameStart, Clock::now()));
            }
            const double emptyMs = bench::MsBetween(start, Clock::now()) / emptyFrames;

            std::printf("library level, %d frames: %.0f frames per second (%.3f ms a frame)\n", t.frames,
                        1000.0 / frameMs, frameMs);
            std::printf("%-28s %10s %8s\n", "", "ms/frame", "share");
            const auto row = [frameMs](const char* what, double ms) {
                std::printf("%-28s %10.3f %7.1f%%\n", what, ms, 100.0 * ms / frameMs);
            };
            row("scripts", scriptsMs);
            row("update (without scripts)", updateMs);
            row("render and present", renderMs);
            row("frame loop", loopMs);
            std::printf("%-28s %10.3f\n", "empty frame (reference)", emptyMs);
            std::printf("work alone (no loop): %.0f frames per second\n", 1000.0 / (frameMs - loopMs));
            std::printf("ms per frame over blocks of %d frames, median (fastest-slowest): level %s, empty %s\n",
                        bench::kBlockFrames, bench::Format(g_frameLog.Blocks()).c_str(),
                        bench::Format(emptyLog.Blocks()).c_str());
        }
        pge.System_SetStateFunc(PGE_FRAMEFUNC, g_frame);
        pge.System_SetStateFunc(PGE_RENDERFUNC, g_render);
    }
    return status;
}
