// Start-up of the sample game: the time from main to its first presented frame, each run a
// fresh process doing what the game's main does, from the assembled game folder, headless.
// The first run finds an empty player folder (a first start); the others find what it left.
// Each run's time is split into the game's construction (the first scripts), Init (audio,
// log, window and renderer, resources, players, the scripts' InitResources and
// StartApplication) and the first frame (update, draw and present). Each part and the total
// is printed as the median and the spread of the later starts, with the machine's load
// average before and after: other work on the machine moves these figures a lot.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./startup_bench [runs]

#include "SampleGameBench.h"

#include "application/GameApplication.h"
#include "platform/PGE.h"

#include <epoxy/gl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using bench::Clock;

struct Split {
    double construct = 0, init = 0, firstFrame = 0;
    double Total() const { return construct + init + firstFrame; }
};

pgeCallback g_frame = nullptr;
pgeCallback g_render = nullptr;
bool g_presented = false;
Clock::time_point g_presentedAt;

bool FrameUntilPresented() { return g_presented || g_frame(); }

bool RenderAndNote() {
    g_render();
    glFinish();
    if (!g_presented) {
        g_presented = true;
        g_presentedAt = Clock::now();
    }
    return false;
}

// One start, as main makes it, in this process; prints the split on one line.
int OneStart(const Clock::time_point mainEntered, const std::string& home) {
    if (!bench::EnterGameFolder(home))
        return 1;
    GameApplication app;
    const auto constructed = Clock::now();
    if (!app.Init()) {
        std::fprintf(stderr, "The game did not start; see Log.txt in %s\n", home.c_str());
        return 1;
    }
    const auto initialised = Clock::now();
    PGE& pge = *app.GetPge();
    g_frame = pge.System_GetStateFunc(PGE_FRAMEFUNC);
    g_render = pge.System_GetStateFunc(PGE_RENDERFUNC);
    pge.System_SetStateFunc(PGE_FRAMEFUNC, &FrameUntilPresented);
    pge.System_SetStateFunc(PGE_RENDERFUNC, &RenderAndNote);
    app.Run();
    pge.System_SetStateFunc(PGE_FRAMEFUNC, g_frame);
    pge.System_SetStateFunc(PGE_RENDERFUNC, g_render);
    if (!g_presented)
        return 1;
    std::printf("%.3f %.3f %.3f\n", bench::MsBetween(mainEntered, constructed), bench::MsBetween(constructed, initialised),
                bench::MsBetween(initialised, g_presentedAt));
    return 0;
}

// Runs this program again for one start with the same player folder; false when it failed.
bool StartChild(const char* self, const std::string& home, Split& split) {
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string once = "--once", folder = home;
    char* args[] = {const_cast<char*>(self), once.data(), folder.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(text.c_str(), "%lf %lf %lf", &split.construct, &split.init, &split.firstFrame) == 3;
}

// The machine's load over the last minute, from /proc/loadavg; negative when unreadable.
double LoadAverage() {
    double load = -1;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

// Median and spread of one part of the starts.
struct Spread {
    double median = 0, min = 0, max = 0;
};

Spread SpreadOf(const std::vector<Split>& runs, double (*part)(const Split&)) {
    std::vector<double> values;
    for (const Split& run : runs)
        values.push_back(part(run));
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

} // namespace

int main(int argc, char** argv) {
    const auto mainEntered = Clock::now();
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0)
        return OneStart(mainEntered, argv[2]);

    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 11;
    bench::PlayerFolder home;
    if (home.Path().empty())
        return 1;
    const std::string self = "/proc/self/exe";
    const double loadBefore = LoadAverage();
    std::vector<Split> later;
    Split first;
    for (int i = 0; i < runs; ++i) {
        Split split;
        if (!StartChild(self.c_str(), home.Path(), split)) {
            std::fprintf(stderr, "Run %d failed\n", i + 1);
            return 1;
        }
        if (i == 0)
            first = split;
        else
            later.push_back(split);
    }
    const double loadAfter = LoadAverage();
    std::printf("main to the first presented frame, ms; %d later starts, load average %.1f before and %.1f after\n",
                runs - 1, loadBefore, loadAfter);
    std::printf("first start: construction %.1f, Init %.1f, first frame %.1f, total %.1f\n", first.construct,
                first.init, first.firstFrame, first.Total());
    std::printf("%-14s %10s %19s\n", "later starts", "median", "spread (min-max)");
    const struct {
        const char* name;
        double (*part)(const Split&);
    } parts[] = {
        {"construction", [](const Split& s) { return s.construct; }},
        {"Init", [](const Split& s) { return s.init; }},
        {"first frame", [](const Split& s) { return s.firstFrame; }},
        {"total", [](const Split& s) { return s.Total(); }},
    };
    for (const auto& part : parts) {
        const Spread spread = SpreadOf(later, part.part);
        std::printf("%-14s %10.1f %9.1f-%-9.1f\n", part.name, spread.median, spread.min, spread.max);
    }
    return 0;
}
