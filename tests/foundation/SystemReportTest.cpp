/*
 * Checks the texts that describe the machine in a system report, and the parsers that supply them
 * from os-release, cpuinfo, meminfo and the locale variables. The formatters and most parsers get
 * fixed input, so their results are compared exactly; the last test collects from the real machine
 * and can only check the shape of the result. The tests that switch the locale or environment
 * variables change state of the whole process and restore it before they end.
 */
#include "foundation/SystemReport.h"
#include "host/desktop/SystemInfo.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <optional>
#include <string>

using PelorinEngine::FormatCpuDescription;
using PelorinEngine::FormatMemoryDescription;

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// What the original's "%.f" gives in the C locale.
std::string PrintfMemory(uint64_t total, uint64_t free, uint64_t virt) {
    char buffer[256];
    // No precision after the point means no decimals, and printf rounds exact halves to the even
    // number: 1.5 becomes 2, and 2.5 becomes 2 as well.
    std::snprintf(buffer, sizeof buffer, "%.f Mb total, %.f Mb free, %.f Mb virtual", double(total) / kMiB,
                  double(free) / kMiB, double(virt) / kMiB);
    return buffer;
}

TEST(SystemReportFormat, CpuTextAppendsMegahertz) {
    EXPECT_EQ(FormatCpuDescription("C", 0), "C @0 MHz");
    EXPECT_EQ(FormatCpuDescription("AMD EPYC 7B13", 2245), "AMD EPYC 7B13 @2245 MHz");
    EXPECT_EQ(FormatCpuDescription("", 0), " @0 MHz");
}

TEST(SystemReportFormat, MemoryTextRoundsToWholeMegabytes) {
    EXPECT_EQ(FormatMemoryDescription(16 * 1024 * kMiB, 512 * kMiB, 20 * 1024 * kMiB),
              "16384 Mb total, 512 Mb free, 20480 Mb virtual");
    // The rows cover zero, values just above and below a half, exact halves, and the largest
    // 64-bit number. That last one becomes 2 to the power 64 as a double and so prints as
    // 17592186044416.
    const uint64_t cases[][3] = {
        {0, 0, 0},
        {kMiB * 6 / 10, kMiB * 4 / 10, kMiB - 1},
        {kMiB + kMiB / 2, 2 * kMiB + kMiB / 2, 3 * kMiB + 1},
        {uint64_t(1) << 50, (uint64_t(1) << 40) + 123456789, ~uint64_t(0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatMemoryDescription(c[0], c[1], c[2]), PrintfMemory(c[0], c[1], c[2]));
    }
}

// In a locale with grouping, 1536 could come out as "1.536", so the text must not depend on the
// locale that is active.
TEST(SystemReportFormat, MemoryTextIgnoresTheProcessLocale) {
    std::optional<std::string> previous;
    if (const char* current = std::setlocale(LC_ALL, nullptr)) {
        // Copied because a later setlocale call may overwrite the string that was returned.
        previous = current;
    }
    const std::locale previousGlobal;
    bool switched = false;
    // A locale that is not installed throws, and the loop goes on to the next name. If none is
    // found, nothing has been switched, so the skip below has nothing to restore.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
        try {
            // Both the C and the C++ global locale: grouping and comma decimals either way.
            std::locale::global(std::locale(name));
            switched = true;
            break;
        } catch (const std::runtime_error&) {
        }
    }
    if (!switched) {
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
    const std::string text = FormatMemoryDescription(1536 * kMiB + 1, 3 * kMiB / 2, 4096 * kMiB);
    // Both locales are put back before the result is checked. The C locale comes second, because
    // setting the global C++ locale may change it too.
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous ? previous->c_str() : "C");
    EXPECT_EQ(text, "1536 Mb total, 2 Mb free, 4096 Mb virtual");
}

// Quotes of either kind are removed and escaped quotes inside them are resolved, while a value
// without quotes is taken as it is. A commented line does not count, and a missing entry gives an
// empty string.
TEST(SystemReportHost, OsReleasePrettyName) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Arch Linux'", "Arch Linux"},
        {"PRETTY_NAME=Plain", "Plain"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"", "Say \"hi\""},
        {"# PRETTY_NAME=\"commented\"\nNAME=x\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::PrettyNameFromOsRelease(c.text), c.expected) << c.text;
    }
}

// LC_ALL comes before LC_MESSAGES, and that before LANG. An empty value is passed over like an
// unset one, and everything from "." or "@" on is dropped. If no language remains, as with
// ".UTF-8", the answer is "C".
TEST(SystemReportHost, LanguageComesFromTheFirstSetLocaleVariable) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", "de_DE"},
        {"", "fr_FR@euro", "en_US.UTF-8", "fr_FR"},
        {nullptr, nullptr, "en_GB.ISO-8859-1", "en_GB"},
        {nullptr, nullptr, "C.UTF-8", "C"},
        {nullptr, nullptr, nullptr, "C"},
        {nullptr, nullptr, ".UTF-8", "C"},
    };
    // The order here must match that of the values array below, since both are walked with one
    // index.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i) {
        // The value is copied at once, because the pointer from getenv need not stay valid after
        // the variable is changed.
        if (const char* v = std::getenv(names[i])) {
            saved[i] = v;
        }
    }
    for (const Case& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            values[i] ? setenv(names[i], values[i], 1) : unsetenv(names[i]);
        }
        EXPECT_EQ(host::SystemLanguage(), c.expected);
    }
    for (int i = 0; i < 3; ++i) {
        saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
    }
}

// Names are padded with tabs before the colon. The first processor's entry wins over later ones,
// "model" gives 1 and not the text of "model name", and an unknown field gives an empty string.
TEST(SystemReportHost, CpuInfoFields) {
    const std::string cpuinfo =
        "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel\t\t: 1\nmodel name\t: AMD EPYC 7B13\n"
        "cpu MHz\t\t: 2245.780\n\nprocessor\t: 1\nmodel name\t: second\n";
    EXPECT_EQ(host::CpuInfoField(cpuinfo, "model name"), "AMD EPYC 7B13");
    EXPECT_EQ(host::CpuInfoField(cpuinfo, "cpu MHz"), "2245.780");
    EXPECT_EQ(host::CpuInfoField(cpuinfo, "model"), "1");
    EXPECT_EQ(host::CpuInfoField(cpuinfo, "bogomips"), "");
}

// Values in kB become bytes. MemAvailable is preferred to MemFree, and virtual memory is RAM plus
// swap: 16384 + 2048 = 18432 kB.
TEST(SystemReportHost, MeminfoInBytes) {
    host::MemoryInfo info;
    ASSERT_TRUE(host::MemoryFromMeminfo(
        "MemTotal:       16384 kB\nMemFree:     1024 kB\nMemAvailable:    8192 kB\nSwapTotal:  2048 kB\n", info));
    EXPECT_EQ(info.totalPhysical, 16384u * 1024);
    EXPECT_EQ(info.availablePhysical, 8192u * 1024);
    EXPECT_EQ(info.totalVirtual, (16384u + 2048) * 1024);

    // The same structure is filled again, so old values must be replaced: with no swap line,
    // virtual memory drops to the 100 kB of RAM.
    ASSERT_TRUE(host::MemoryFromMeminfo("MemTotal: 100 kB\nMemFree: 40 kB\n", info));
    EXPECT_EQ(info.availablePhysical, 40u * 1024) << "free memory stands in for a missing MemAvailable";
    EXPECT_EQ(info.totalVirtual, 100u * 1024);

    // Without a total there is no usable answer, even though the free amount is known.
    EXPECT_FALSE(host::MemoryFromMeminfo("MemFree: 40 kB\n", info));
}

TEST(SystemReportHost, CollectsThisMachine) {
    const PelorinEngine::SystemReport report = PelorinEngine::CollectSystemReport("GPU X");
    EXPECT_EQ(report.video, "GPU X");
    EXPECT_FALSE(report.osDescription.empty());
    EXPECT_FALSE(report.language.empty());
    EXPECT_NE(report.cpu.find(" @"), std::string::npos);
    EXPECT_EQ(report.cpu.substr(report.cpu.size() - 4), " MHz");
    EXPECT_NE(report.memory.find(" Mb total, "), std::string::npos);
    // No point anywhere means that the amounts are whole megabytes.
    EXPECT_EQ(report.memory.find('.'), std::string::npos);
}

} // namespace
