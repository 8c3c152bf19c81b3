#pragma once
// The description of this machine (name, OS, language, CPU, memory, video) that heads each log.

#include <cstdint>
#include <string>

namespace PelorinEngine {

// The machine description written into every log header.
struct SystemReport {
    std::string computerName;
    std::string osDescription;
    std::string language;
    std::string cpu;
    std::string memory;
    std::string video;
};

// Identifier + " @" + MHz + " MHz".
std::string FormatCpuDescription(const std::string& identifier, unsigned mhz);

// "<total> Mb total, <free> Mb free, <virtual> Mb virtual", each in whole MiB, rounded;
// independent of the process locale.
std::string FormatMemoryDescription(uint64_t totalBytes, uint64_t freeBytes, uint64_t virtualBytes);

// This machine's facts; the video text comes from the renderer, which owns that query.
SystemReport CollectSystemReport(const std::string& videoDescription);

} // namespace PelorinEngine
