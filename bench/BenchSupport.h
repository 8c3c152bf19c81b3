#pragma once
// What the whole-frame benchmarks share: a windowed platform at the design size, and a
// frame count from the command line.

#include "platform/PGE.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

inline int FramesFromArguments(int argc, char** argv) { return argc > 1 ? std::max(1, std::atoi(argv[1])) : 30; }

} // namespace bench
