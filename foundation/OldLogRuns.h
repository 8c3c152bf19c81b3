#pragma once
// What a new run keeps of the log the earlier runs left: their last six runs, each cut to a
// bounded size, read piece by piece so a huge old file costs neither time nor memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace PelorinEngine {

struct OldLogLimits {
    // A run longer than head + tail bytes (and a little more) keeps only its first `head`
    // bytes (its header and first entries) and its last `tail` bytes, each cut at a line
    // end, with a line between them telling how many bytes were left out.
    std::size_t head = std::size_t{64} << 10;
    std::size_t tail = std::size_t{2} << 20;
    // Bytes read at once while looking for the runs.
    std::size_t chunk = std::size_t{1} << 20;
};

// Reads up to `size` bytes at `offset` of the old file into `buffer`: the count read (less
// only at its end), or -1 when it cannot be read.
using OldLogReader = std::function<long long(std::uint64_t offset, char* buffer, std::size_t size)>;

// The old file's last six runs, a run being the line before a line ending in "Log entry:"
// and everything up to the next run; everything from the start when it holds fewer. False
// (and `kept` empty) when it holds no run or cannot be read.
bool KeepOldLogRuns(std::uint64_t size, const OldLogReader& read, std::string& kept,
                    const OldLogLimits& limits = {});

} // namespace PelorinEngine
