#include "foundation/OldLogRuns.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace PelorinEngine {
namespace {

constexpr std::size_t kRunsKept = 6;
constexpr char kMarker[] = "Log entry:";
constexpr std::size_t kMarkerSize = sizeof(kMarker) - 1;
// The bytes before a line break that tell a marker line: the marker and an optional '\r'
// (files that went through an editor may have CR LF).
constexpr std::size_t kLookBack = kMarkerSize + 1;
// A run is cut only when that saves more than the line saying so adds; a run cut once is
// then never cut again.
constexpr std::size_t kCutSlack = 128;

// Whether the line ending in the '\n' at buffer[end] (a line of `length` bytes with it)
// ends in the marker.
bool EndsInMarker(const char* buffer, std::size_t end, std::uint64_t length) {
    if (length >= kMarkerSize + 1 && std::memcmp(buffer + end - kMarkerSize, kMarker, kMarkerSize) == 0)
        return true;
    return length >= kMarkerSize + 2 && buffer[end - 1] == '\r' &&
           std::memcmp(buffer + end - 1 - kMarkerSize, kMarker, kMarkerSize) == 0;
}

// The start of every run, in one pass over the file with a bounded buffer; only the last
// six are remembered, and how many there were.
bool FindRuns(std::uint64_t size, const OldLogReader& read, std::size_t chunk, std::deque<std::uint64_t>& starts,
              std::uint64_t& count) {
    chunk = std::max<std::size_t>(chunk, 1);
    // buffer[0] is at offset base; it holds the kLookBack bytes before each new piece, so a
    // marker split between two pieces is still seen.
    std::vector<char> buffer;
    std::uint64_t base = 0;
    std::uint64_t lineStart = 0;
    std::uint64_t previousLineStart = 0;
    bool hasPreviousLine = false;
    for (std::uint64_t offset = 0; offset < size;) {
        const std::size_t carry = std::min(buffer.size(), kLookBack);
        buffer.erase(buffer.begin(), buffer.end() - static_cast<std::ptrdiff_t>(carry));
        base = offset - carry;
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, size - offset));
        buffer.resize(carry + wanted);
        const long long got = read(offset, buffer.data() + carry, wanted);
        if (got < 0)
            return false;
        buffer.resize(carry + static_cast<std::size_t>(got));
        const char* data = buffer.data();
        for (std::size_t at = carry; at < buffer.size();) {
            const void* found = std::memchr(data + at, '\n', buffer.size() - at);
            if (!found)
                break;
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
            if (EndsInMarker(data, end, base + end + 1 - lineStart)) {
                // A run opens with the line before its marker line (the dash line).
                starts.push_back(hasPreviousLine ? previousLineStart : lineStart);
                ++count;
                if (starts.size() > kRunsKept)
                    starts.pop_front();
            }
            previousLineStart = lineStart;
            hasPreviousLine = true;
            lineStart = base + end + 1;
            at = end + 1;
        }
        if (static_cast<std::size_t>(got) < wanted)
            break;  // the file got shorter since it was measured
        offset += wanted;
    }
    return true;
}

bool ReadRange(const OldLogReader& read, std::uint64_t offset, std::size_t size, std::string& text) {
    text.resize(size);
    const long long got = size == 0 ? 0 : read(offset, text.data(), size);
    if (got < 0)
        return false;
    text.resize(static_cast<std::size_t>(got));
    return true;
}

// The run [begin, end) onto `kept`, cut in the middle when it is too long.
bool KeepRun(const OldLogReader& read, std::uint64_t begin, std::uint64_t end, const OldLogLimits& limits,
             std::string& kept) {
    const std::uint64_t length = end - begin;
    std::string piece;
    if (length <= std::uint64_t{limits.head} + limits.tail + kCutSlack) {
        if (!ReadRange(read, begin, static_cast<std::size_t>(length), piece))
            return false;
        kept += piece;
        return true;
    }
    // The head ends before a line break and the tail starts with one, so the line that
    // tells the cut stands on its own.
    if (!ReadRange(read, begin, limits.head, piece))
        return false;
    const std::size_t headBreak = piece.rfind('\n');
    if (headBreak != std::string::npos && headBreak > 0)
        piece.resize(headBreak);
    const std::size_t headSize = piece.size();
    kept += piece;
    if (!ReadRange(read, end - limits.tail, limits.tail, piece))
        return false;
    const std::size_t tailBreak = piece.find('\n');
    if (tailBreak != std::string::npos)
        piece.erase(0, tailBreak);
    const std::uint64_t cut = length - headSize - piece.size();
    kept += "\n[... " + std::to_string(cut) + " bytes of this run left out ...]";
    if (piece.empty() || piece.front() != '\n')
        kept += '\n';
    kept += piece;
    return true;
}

} // namespace

bool KeepOldLogRuns(std::uint64_t size, const OldLogReader& read, std::string& kept, const OldLogLimits& limits) {
    kept.clear();
    std::deque<std::uint64_t> starts;
    std::uint64_t count = 0;
    if (!FindRuns(size, read, limits.chunk, starts, count) || count == 0)
        return false;
    // With fewer runs than kept, whatever stands before the first one is kept too.
    if (count < kRunsKept)
        starts.push_front(0);
    starts.push_back(size);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        if (!KeepRun(read, starts[i], starts[i + 1], limits, kept)) {
            kept.clear();
            return false;
        }
    }
    return true;
}

} // namespace PelorinEngine
