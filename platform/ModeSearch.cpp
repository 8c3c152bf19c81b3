/*
 * Picks a full-screen mode by ranking pixel formats and keeping the highest rank among modes of
 * the exact size. The rank also decides the reported depth, so the order of the ranks matters to
 * both.
 */
#include "platform/ModeSearch.h"

int FormatRank(host::PixelFormat format) {
    switch (format) {
    case host::PixelFormat::A8R8G8B8: return 5;
    case host::PixelFormat::X8R8G8B8: return 4;
    case host::PixelFormat::A1R5G5B5: return 3;
    case host::PixelFormat::X1R5G5B5: return 2;
    case host::PixelFormat::R5G6B5: return 1;
    default: return 0;
    }
}

int FormatDepth(host::PixelFormat format) { return FormatRank(format) >= 4 ? 32 : 16; }

bool SearchDisplayMode(const std::vector<host::DisplayMode>& modes, int width, int height, bool only16,
                       ModeRecord& record) {
    // Clearing first means a failed search leaves no stale mode behind.
    record = ModeRecord{};
    int bestRank = 0;
    for (const auto& mode : modes) {
        if (mode.width != width || mode.height != height)
            continue;
        const int rank = FormatRank(mode.format);
        if (only16 && rank > 3)
            continue;
        // Starting from 0 with a strict comparison shuts out unranked formats and keeps the
        // earlier of two equals.
        if (rank > bestRank) {
            bestRank = rank;
            record.format = mode.format;
        }
    }
    if (bestRank == 0)
        return false;
    record.width = width;
    record.height = height;
    record.windowed = false;
    return true;
}
