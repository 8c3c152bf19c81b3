#pragma once
// Choosing a full-screen display mode for a mode record.

#include "host/window/DisplaySource.h"

#include <string>
#include <vector>

// What a window mode needs: the back-buffer format (Unknown = the mode is not available),
// its size and whether it is windowed.
struct ModeRecord {
    host::PixelFormat format = host::PixelFormat::Unknown;
    int width = 0;
    int height = 0;
    bool windowed = false;
};

// A8R8G8B8 5, X8R8G8B8 4, A1R5G5B5 3, X1R5G5B5 2, R5G6B5 1, anything else 0.
int FormatRank(host::PixelFormat format);
// 32 for the 8-bit-per-channel formats, 16 otherwise.
int FormatDepth(host::PixelFormat format);

// Finds the best-ranked mode of exactly width×height (only 16-bit formats when only16),
// the first of equal rank winning. Fills the record and answers true, or clears it and
// answers false.
bool SearchDisplayMode(const std::vector<host::DisplayMode>& modes, int width, int height, bool only16,
                       ModeRecord& record);
