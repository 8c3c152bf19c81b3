/*
 * Gathers the machine's facts from the host layer into a SystemReport and words the CPU and memory
 * lines. CollectSystemReport queries the host and passes the raw figures to the two Format
 * functions, which depend only on their arguments; the video text is taken over as given.
 */
#include "foundation/SystemReport.h"

#include "host/desktop/SystemInfo.h"

#include <charconv>

namespace PelorinEngine {
namespace {

// Like "%.f" of bytes / 2^20, but never touched by LC_NUMERIC.
std::string Megabytes(uint64_t bytes) {
    // Ample: the largest uint64_t is about 17592186044416 MiB, 14 digits, so the conversion cannot
    // run out of room.
    char buffer[64];
    const double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, mb, std::chars_format::fixed, 0);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
}

} // namespace

std::string FormatCpuDescription(const std::string& identifier, unsigned mhz) {
    return identifier + " @" + std::to_string(mhz) + " MHz";
}

std::string FormatMemoryDescription(uint64_t totalBytes, uint64_t freeBytes, uint64_t virtualBytes) {
    return Megabytes(totalBytes) + " Mb total, " + Megabytes(freeBytes) + " Mb free, " +
           Megabytes(virtualBytes) + " Mb virtual";
}

SystemReport CollectSystemReport(const std::string& videoDescription) {
    SystemReport report;
    report.computerName = host::ComputerName();
    report.osDescription = host::OsDescription();
    report.language = host::SystemLanguage();
    report.cpu = FormatCpuDescription(host::CpuIdentifier(), host::CpuMhz());
    // Asked once, so all three figures come from the same query.
    const host::MemoryInfo memory = host::MemoryBytes();
    report.memory = FormatMemoryDescription(memory.totalPhysical, memory.availablePhysical, memory.totalVirtual);
    report.video = videoDescription;
    return report;
}

} // namespace PelorinEngine
