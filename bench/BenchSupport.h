#pragma once
// What the whole-frame benchmarks share: a windowed platform at the design size, a frame
// count from the command line, and frame times summed up so that a slow stretch shows: the
// median, the spread of all runs and the slowest block of frames, never only the best.

#include "platform/PGE.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

// The started platform, or null after printing why it could not start.
inline PGE* StartPlatform(int width, int height) {
    PGE* pge = pgeCreate();
    pge->System_SetStateBool(PGE_WINDOWED, true);
    pge->System_SetStateInt(PGE_SCREENWIDTH, width);
    pge->System_SetStateInt(PGE_SCREENHEIGHT, height);
    if (!pge->System_Initiate()) {
        std::fprintf(stderr, "Cannot start the platform: %s\n", pge->System_GetErrorMessage());
        pge->Release();
        return nullptr;
    }
    return pge;
}

inline int FramesFromArguments(int argc, char** argv, int fallback = 30) {
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Consecutive frames timed together; a slow mode lasting a few blocks shows in the slowest.
constexpr int kBlockFrames = 30;

// The median of a set of figures and its spread.
struct Summary {
    double median = 0, low = 0, high = 0;
};

inline Summary Summarise(std::vector<double> values) {
    Summary s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    return s;
}

// "median (low-high)", each with `decimals` places.
inline std::string Format(const Summary& s, int decimals = 3) {
    char text[96];
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, s.median, decimals, s.low, decimals, s.high);
    return text;
}

// Milliseconds of every frame of one side of a benchmark, run by run. Blocks of
// kBlockFrames frames never span two runs; frames left over at a run's end make no block.
class FrameLog {
public:
    void StartRun() { runs_.emplace_back(); }
    void Add(double ms) {
        if (runs_.empty())
            StartRun();
        runs_.back().push_back(ms);
    }

    // Each run's mean milliseconds per frame.
    Summary Runs() const {
        std::vector<double> means;
        for (const auto& run : runs_)
            if (!run.empty())
                means.push_back(Sum(run, 0, run.size()) / static_cast<double>(run.size()));
        return Summarise(means);
    }
    // Single frames, over all runs.
    Summary Frames() const {
        std::vector<double> all;
        for (const auto& run : runs_)
            all.insert(all.end(), run.begin(), run.end());
        return Summarise(all);
    }
    // Mean milliseconds per frame of each whole block.
    Summary Blocks() const {
        std::vector<double> blocks;
        for (const auto& run : runs_)
            for (size_t first = 0; first + kBlockFrames <= run.size(); first += kBlockFrames)
                blocks.push_back(Sum(run, first, first + kBlockFrames) / kBlockFrames);
        return Summarise(blocks);
    }
    // The slowest block's milliseconds per frame; a run shorter than a block counts whole.
    double SlowestBlock() const {
        double slowest = Blocks().high;
        for (const auto& run : runs_)
            if (!run.empty() && run.size() < static_cast<size_t>(kBlockFrames))
                slowest = std::max(slowest, Sum(run, 0, run.size()) / static_cast<double>(run.size()));
        return slowest;
    }

private:
    static double Sum(const std::vector<double>& run, size_t first, size_t end) {
        double sum = 0;
        for (size_t i = first; i < end; ++i)
            sum += run[i];
        return sum;
    }

    std::vector<std::vector<double>> runs_;
};

} // namespace bench
