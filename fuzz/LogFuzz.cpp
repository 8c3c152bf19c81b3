// The old log read back at start: the runs kept must not depend on how the file is read in
// pieces, must match a plain reading of the whole text while nothing is cut, and must stay
// bounded when runs are cut; then the whole start with that file as Log.txt.
#include "support/FuzzSupport.h"
#include "foundation/LogWriter.h"
#include "foundation/OldLogRuns.h"
#include "host/fs/FileIO.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace PelorinEngine;

namespace {

// The old whole-text reading: the last six runs, each from the line before its marker line.
bool ReferenceRuns(const std::string& old, std::string& kept) {
    std::vector<std::size_t> lineStarts;
    std::vector<std::size_t> markerLines;
    for (std::size_t begin = 0; begin < old.size();) {
        const std::size_t newline = old.find('\n', begin);
        const std::size_t end = newline == std::string::npos ? old.size() : newline + 1;
        const std::string line = old.substr(begin, end - begin);
        const auto endsWith = [&](const std::string& tail) {
            return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith("Log entry:\n") || endsWith("Log entry:\r\n"))
            markerLines.push_back(lineStarts.size());
        lineStarts.push_back(begin);
        begin = end;
    }
    if (markerLines.empty())
        return false;
    if (markerLines.size() < 6) {
        kept = old;
        return true;
    }
    const std::size_t marker = markerLines[markerLines.size() - 6];
    kept = old.substr(lineStarts[marker == 0 ? 0 : marker - 1]);
    return true;
}

bool Keep(const std::string& old, const OldLogLimits& limits, std::string& kept) {
    return KeepOldLogRuns(old.size(), [&old](std::uint64_t offset, char* buffer, std::size_t size) -> long long {
        if (offset > old.size())
            std::abort();  // never past the end it was told
        const std::size_t n = std::min<std::size_t>(size, old.size() - offset);
        old.copy(buffer, n, offset);
        return static_cast<long long>(n);
    }, kept, limits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    OldLogLimits small;
    small.chunk = input.ConsumeIntegralInRange<std::size_t>(1, 64);
    small.head = input.ConsumeIntegralInRange<std::size_t>(0, 96);
    small.tail = input.ConsumeIntegralInRange<std::size_t>(0, 96);
    const std::string old = input.ConsumeRemainingBytesAsString();

    std::string expected;
    const bool expectedAny = ReferenceRuns(old, expected);
    OldLogLimits uncut;
    uncut.chunk = small.chunk;
    std::string kept;
    // Inputs are far below the default cut, so nothing is cut: exactly the whole reading.
    if (Keep(old, uncut, kept) != expectedAny || kept != expected)
        std::abort();

    std::string cut;
    if (Keep(old, small, cut) != expectedAny)
        std::abort();
    // Six pieces at most (six runs, or fewer and what stands before them), each bounded,
    // and a cut never makes anything longer.
    if (cut.size() > 6 * (small.head + small.tail + 128) || cut.size() > old.size())
        std::abort();

    // The whole start: whatever the old file held, the kept runs, then this run.
    const auto start = [](const std::string& path) {
        CLogWriter log;
        log.SetClock([] { return host::LocalTime{}; });
        log.SetSystemReport([] { return SystemReport{"host", "OS", "L", "CPU", "M", "V"}; });
        log.SetPath(path);
        log.WriteHeader();
        log.Info("x");
        std::string written;
        if (host::ReadWholeFile(path, written) != host::ReadStatus::Ok)
            std::abort();
        return written;
    };
    const std::filesystem::path folder = fuzzsupport::ScratchFolder();
    std::filesystem::remove(folder / "Fresh.txt");
    const std::string fresh = start((folder / "Fresh.txt").string());
    fuzzsupport::WriteFile(folder / "Log.txt", old.data(), old.size());
    if (start((folder / "Log.txt").string()) != (expectedAny ? expected + "\n\n" : std::string()) + fresh)
        std::abort();
    return 0;
}
