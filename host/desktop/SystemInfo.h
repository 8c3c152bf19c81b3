#pragma once
// Reading this machine's facts (host name, OS, language, CPU, memory) for the system report.

#include <cstdint>
#include <string>

namespace host {

// Facts about the machine for the log header. None of these fail: an unreadable source
// gives the documented fallback.

// The host name; "" when it cannot be read.
std::string ComputerName();

// PRETTY_NAME of os-release plus the kernel release; "Unknown" when neither is known.
std::string OsDescription();

// The message language of the environment, e.g. "en_US"; "C" when unset.
std::string SystemLanguage();

// "model name" of the first processor; "" when unreadable.
std::string CpuIdentifier();

// "cpu MHz" of the first processor, truncated; 0 when unreadable.
unsigned CpuMhz();

struct MemoryInfo {
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    // Total RAM plus total swap: what the page file added up to on the original desktop.
    uint64_t totalVirtual = 0;
};
MemoryInfo MemoryBytes();

// The parsers behind the functions above, separate so they can be fed fixed texts.
std::string PrettyNameFromOsRelease(const std::string& text);
std::string LanguageFromLocaleName(const std::string& name);
std::string CpuInfoField(const std::string& cpuinfo, const std::string& key);
// Values of /proc/meminfo in bytes; false when MemTotal is missing.
bool MemoryFromMeminfo(const std::string& meminfo, MemoryInfo& out);

} // namespace host
