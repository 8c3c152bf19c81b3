/*
 * Gathers machine facts from /proc, os-release, the environment and a few system calls. The public
 * readers fetch a source as text and pass it to parsers that touch no file, so an unreadable
 * source arrives as empty text and ends in the parser's "not found" result. Each reader then
 * supplies its own fallback, and nothing is cached: every call reads its source again.
 */
#include "host/desktop/SystemInfo.h"

#include "host/fs/FileIO.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <sstream>

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace host {
namespace {

// Empty when the file cannot be read. /proc files report size 0; the read goes on to the end.
std::string ReadText(const char* path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const auto first = s.find_first_not_of(blanks);
    // A blank string has to leave here, because the substr arithmetic below needs two real
    // positions.
    if (first == std::string::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Single quotes keep their content literally, double quotes have backslash escapes undone, and
// text without a matching pair comes back unchanged.
std::string UnquoteShellValue(const std::string& raw) {
    if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') {
        return raw.substr(1, raw.size() - 2);
    }
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
        std::string out;
        for (size_t i = 1; i + 1 < raw.size(); ++i) {
            // A backslash is dropped and the character after it copied as it is, so a\"b becomes
            // a"b. The bound keeps the closing quote from being taken as the escaped character.
            if (raw[i] == '\\' && i + 2 < raw.size()) {
                ++i;
            }
            out += raw[i];
        }
        return out;
    }
    return raw;
}

// "MemTotal:  16384 kB" -> bytes; false when the key is absent.
bool MeminfoBytes(const std::string& meminfo, const std::string& key, uint64_t& bytes) {
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        // The whole text before the colon must equal the key, so a longer name that merely starts
        // with it does not match.
        if (colon == std::string::npos || line.compare(0, colon, key) != 0 || colon != key.size()) {
            continue;
        }
        const std::string value = Trim(line.substr(colon + 1));
        uint64_t amount = 0;
        // from_chars skips no leading blanks, hence the Trim above. For "16384 kB" it stops at the
        // blank, leaving " kB" as the unit, and the result is 16384 * 1024 = 16777216. On a value
        // that is no number, bytes keeps what the caller put in it.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), amount);
        if (ec != std::errc()) {
            return false;
        }
        const std::string unit = Trim(std::string(end, value.data() + value.size()));
        bytes = unit == "kB" ? amount * 1024 : amount;
        return true;
    }
    return false;
}

} // namespace

std::string ComputerName() {
    // The zeroed buffer has one byte more than gethostname is told of, so the name is terminated
    // even if it fills the space offered.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

std::string PrettyNameFromOsRelease(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = Trim(line);
        static const std::string key = "PRETTY_NAME=";
        if (trimmed.compare(0, key.size(), key) == 0) {
            return UnquoteShellValue(trimmed.substr(key.size()));
        }
    }
    return {};
}

std::string OsDescription() {
    std::string name = PrettyNameFromOsRelease(ReadText("/etc/os-release"));
    if (name.empty()) {
        // Reached also when the first file exists but has no PRETTY_NAME or an empty one.
        name = PrettyNameFromOsRelease(ReadText("/usr/lib/os-release"));
    }
    utsname uts{};
    const std::string release = uname(&uts) == 0 ? std::string(uts.release) : std::string();
    if (name.empty() && release.empty()) {
        return "Unknown";
    }
    if (name.empty() || release.empty()) {
        // At most one of the two is non-empty here, so joining them yields that one without a
        // stray blank.
        return name + release;
    }
    return name + " " + release;
}

std::string LanguageFromLocaleName(const std::string& name) {
    // Cuts at the encoding or modifier, whichever comes first: "de_DE.UTF-8@euro" gives "de_DE". A
    // name without either is kept whole, since substr accepts npos as length.
    const std::string language = name.substr(0, name.find_first_of(".@"));
    return language.empty() ? "C" : language;
}

std::string SystemLanguage() {
    // The same precedence the C library uses for message catalogues.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (value && *value) {
            return LanguageFromLocaleName(value);
        }
    }
    return "C";
}

std::string CpuInfoField(const std::string& cpuinfo, const std::string& key) {
    std::istringstream lines(cpuinfo);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        // The key is trimmed as well because cpuinfo pads names with tabs before the colon. The
        // first match wins, which is the first processor listed.
        if (colon != std::string::npos && Trim(line.substr(0, colon)) == key) {
            return Trim(line.substr(colon + 1));
        }
    }
    return {};
}

std::string CpuIdentifier() {
    return CpuInfoField(ReadText("/proc/cpuinfo"), "model name");
}

unsigned CpuMhz() {
    const std::string mhz = CpuInfoField(ReadText("/proc/cpuinfo"), "cpu MHz");
    unsigned value = 0;
    // from_chars stops at the decimal point, which truncates as wanted.
    if (std::from_chars(mhz.data(), mhz.data() + mhz.size(), value).ec != std::errc()) {
        return 0;
    }
    return value;
}

bool MemoryFromMeminfo(const std::string& meminfo, MemoryInfo& out) {
    uint64_t total = 0;
    if (!MeminfoBytes(meminfo, "MemTotal", total)) {
        return false;
    }
    uint64_t available = 0;
    if (!MeminfoBytes(meminfo, "MemAvailable", available)) {
        // Kernels before 3.14 lack MemAvailable.
        MeminfoBytes(meminfo, "MemFree", available);
    }
    uint64_t swap = 0;
    MeminfoBytes(meminfo, "SwapTotal", swap);
    out.totalPhysical = total;
    out.availablePhysical = available;
    out.totalVirtual = total + swap;
    return true;
}

MemoryInfo MemoryBytes() {
    MemoryInfo info;
    if (MemoryFromMeminfo(ReadText("/proc/meminfo"), info)) {
        return info;
    }
    struct sysinfo si {};
    if (sysinfo(&si) == 0) {
        // sysinfo counts in blocks of mem_unit bytes, and 0 is taken as single bytes. Widening to
        // 64 bits before multiplying keeps large sizes from overflowing where unsigned long has 32
        // bits.
        const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
        info.totalPhysical = uint64_t(si.totalram) * unit;
        info.availablePhysical = uint64_t(si.freeram) * unit;
        info.totalVirtual = (uint64_t(si.totalram) + si.totalswap) * unit;
    }
    // If both sources failed, the zeros from the member initializers are returned.
    return info;
}

} // namespace host
