/*
 * Checks the log writer against real files in a temporary folder, comparing their full text
 * wherever possible. A run starts with SetPath and then WriteHeader; entries logged earlier are
 * held back with their own time stamps and follow the header. The clock and the system report are
 * callbacks that read fixture fields, so a test sets the time by assigning now_. Further tests
 * cover old runs already in the file, which are trimmed when a new run starts, and files that are
 * missing, replaced by links or impossible to write.
 */
#include "foundation/LogWriter.h"

#include "host/fs/FileIO.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using PelorinEngine::CLogWriter;

namespace {

const std::string kDashes(70, '-');
// The text ends without a line feed because each entry brings its own in front. kDashes must be
// defined above, as it is read while this is being initialised.
const std::string kHeader = kDashes +
                            "\nLog entry:\nDate: 03.02.2020, 14:07:09\nName: host\nOS: OSX (L)\n"
                            "CPU: C @0 MHz\nMemory: M\nVideo device: V\n" +
                            kDashes;

host::LocalTime At(int hour, int minute, int second, int ms) {
    host::LocalTime t;
    t.year = 2020;
    t.month = 2;
    t.day = 3;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    t.millisecond = ms;
    return t;
}

// The day is formed by putting a 0 before k, so k must be a single digit.
std::string OldRun(int k) {
    const std::string day = "0" + std::to_string(k);
    return kDashes + "\nLog entry:\nDate: " + day + ".01.2020, 10:00:00\nName: old\nOS: X (L)\nCPU: C @0 MHz\n" +
           "Memory: M\nVideo device: V\n" + kDashes + "\n10:00:00:000\tInfo: run " + std::to_string(k);
}

// Runs first..last as earlier runs of the writer left them.
std::string OldRuns(int first, int last) {
    // Runs are parted by one blank line with nothing after the last, the same joint that the
    // writer puts before a new header.
    std::string text;
    for (int k = first; k <= last; ++k) {
        text += (k == first ? "" : "\n\n") + OldRun(k);
    }
    return text;
}

std::string Crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

using testsupport::ReadFile;
using testsupport::WriteFile;

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    // The order of the names is unspecified; callers therefore expect an empty folder or a single
    // file.
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class LogWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.SetClock([this] { return now_; });
        log_.SetSystemReport([this] { return report_; });
    }
    void TearDown() override {
        // The working directory belongs to the whole process, so later tests would inherit the
        // change.
        if (!savedCwd_.empty()) {
            fs::current_path(savedCwd_);
        }
    }
    fs::path LogFile() const { return dir_ / "Log.txt"; }
    // The order matters: setting the path alone writes nothing, and a header without a path has
    // nowhere to go.
    void StartRun() {
        log_.SetPath(LogFile().string());
        log_.WriteHeader();
    }
    // Makes an empty folder current, so that a log opened under a relative name would show up in
    // it.
    void EnterEmptyWorkingDirectory() {
        savedCwd_ = fs::current_path();
        fs::create_directory(dir_ / "cwd");
        fs::current_path(dir_ / "cwd");
    }

    testsupport::TempDir temp_;
    const fs::path dir_ = temp_.Path();
    fs::path savedCwd_;
    host::LocalTime now_ = At(14, 7, 9, 0);
    PelorinEngine::SystemReport report_{"host", "OSX", "L", "C @0 MHz", "M", "V"};
    // Declared last and so destroyed first, before the members that its callbacks read.
    CLogWriter log_;
};

TEST_F(LogWriterTest, HeaderOnMissingFileIsExact) {
    StartRun();
    EXPECT_EQ(ReadFile(LogFile()), kHeader);
}

TEST_F(LogWriterTest, EntriesAreStampedAndWrittenLiterally) {
    StartRun();
    // Single-digit values show the padding: two places for hours, minutes and seconds, three for
    // milliseconds.
    now_ = At(9, 5, 3, 7);
    struct Case {
        void (CLogWriter::*write)(const std::string&);
        std::string message;
        std::string expected;
    };
    const Case cases[] = {
        {&CLogWriter::Info, "ready", "\n09:05:03:007\tInfo: ready"},
        {&CLogWriter::Warning, "slow", "\n09:05:03:007\tWarning: slow"},
        {&CLogWriter::Error, "lost", "\n09:05:03:007\tError: lost"},
        {&CLogWriter::Write, "100%d", "\n09:05:03:007\t100%d"},
        {&CLogWriter::Info, "%s%n%x", "\n09:05:03:007\tInfo: %s%n%x"},
    };
    // The file is read back after each call, so an entry must have reached it by the time the call
    // returns. The "%s%n%x" message shows that text is written as it is and not used as a format.
    std::string expected = kHeader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        (log_.*c.write)(c.message);
        expected += c.expected;
        EXPECT_EQ(ReadFile(LogFile()), expected);
    }
}

TEST_F(LogWriterTest, EntriesBeforeThePathFollowTheHeaderWithTheirOwnStamps) {
    EnterEmptyWorkingDirectory();
    now_ = At(8, 0, 0, 1);
    log_.Info("early");
    // With an empty path the header call does nothing and does not use up the run's single header,
    // which is still written below.
    log_.SetPath("");
    log_.WriteHeader();
    EXPECT_TRUE(Entries(dir_ / "cwd").empty());

    log_.SetPath(LogFile().string());
    now_ = At(8, 0, 0, 2);
    log_.Info("after path");
    EXPECT_FALSE(fs::exists(LogFile())) << "entries wait for the header";

    // The header gets this later time while the held entries keep 08:00:00, the time at which they
    // were logged.
    now_ = At(14, 7, 9, 0);
    log_.WriteHeader();
    now_ = At(8, 0, 0, 3);
    log_.Info("late");
    EXPECT_EQ(ReadFile(LogFile()),
              kHeader + "\n08:00:00:001\tInfo: early\n08:00:00:002\tInfo: after path\n08:00:00:003\tInfo: late");
    EXPECT_TRUE(Entries(dir_ / "cwd").empty());
}

TEST_F(LogWriterTest, EntriesFindTheDefaultFolderOnceItIsKnown) {
    EnterEmptyWorkingDirectory();
    std::string folder;
    // The folder is asked for again when an entry is logged and there is still no path. An empty
    // answer keeps the entry waiting; the first usable one makes the path, writes the header and
    // then the entries in order.
    log_.SetDefaultFolder([&folder] { return folder; });
    now_ = At(8, 0, 0, 1);
    log_.Warning("no folder yet");
    EXPECT_FALSE(fs::exists(LogFile()));

    folder = dir_.string() + "/";
    now_ = At(14, 7, 9, 0);
    log_.Error("refused");
    EXPECT_EQ(log_.GetPath(), LogFile().string());
    EXPECT_EQ(ReadFile(LogFile()),
              kHeader + "\n08:00:00:001\tWarning: no folder yet\n14:07:09:000\tError: refused");

    // The engine's own start then names the same file: no second header.
    log_.SetPath(LogFile().string());
    log_.WriteHeader();
    log_.Info("started");
    // The search starts at 1 because the first header sits at 0, so a hit would be a second one.
    EXPECT_EQ(ReadFile(LogFile()).find(kDashes + "\nLog entry:", 1), std::string::npos);
    EXPECT_TRUE(Entries(dir_ / "cwd").empty());
}

TEST_F(LogWriterTest, SecondHeaderInOneRunDoesNothing) {
    WriteFile(LogFile(), OldRuns(1, 1));
    StartRun();
    now_ = At(9, 5, 3, 7);
    log_.Info("a");
    log_.WriteHeader();
    EXPECT_EQ(ReadFile(LogFile()), OldRuns(1, 1) + "\n\n" + kHeader + "\n09:05:03:007\tInfo: a");
}

TEST_F(LogWriterTest, EntriesLoggedByTheReportLandAfterTheHeader) {
    // The report is collected while the header is being made. An entry logged from inside it must
    // wait, or it would land ahead of the header.
    log_.SetSystemReport([this] {
        log_.Warning("no video");
        return report_;
    });
    StartRun();
    EXPECT_EQ(ReadFile(LogFile()), kHeader + "\n14:07:09:000\tWarning: no video");
}

TEST_F(LogWriterTest, MissingFolderDropsEverythingQuietly) {
    // The writer does not create folders: the entries are dropped and nothing appears on disk.
    log_.SetPath((dir_ / "missing" / "Log.txt").string());
    EXPECT_NO_THROW(log_.WriteHeader());
    EXPECT_NO_THROW(log_.Info("x"));
    EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(LogWriterTest, AppendNeverRecreatesARemovedFile) {
    StartRun();
    // Appending needs an existing file. Creating one here would start a log without a header.
    fs::remove(LogFile());
    log_.Info("x");
    EXPECT_FALSE(fs::exists(LogFile()));
}

TEST_F(LogWriterTest, PlantedSymlinkIsNeverFollowed) {
    const fs::path victim = dir_ / "victim.txt";
    WriteFile(victim, "keep");
    fs::create_symlink(victim, LogFile());
    // Starting the run puts a regular file in place of the link. The second half swaps the link in
    // after the start, when an entry is merely appended, and there too the target stays as it was.
    StartRun();
    log_.Info("x");
    EXPECT_FALSE(fs::is_symlink(LogFile()));
    EXPECT_EQ(ReadFile(LogFile()), kHeader + "\n14:07:09:000\tInfo: x");

    fs::remove(LogFile());
    fs::create_symlink(victim, LogFile());
    log_.Info("y");
    EXPECT_EQ(ReadFile(victim), "keep");
}

// A log flooded by a script error repeated every frame must neither slow the next start
// nor grow on: the flooded run keeps its header, first and last entries.
TEST_F(LogWriterTest, AHugeOldRunIsCutAndTheRestKept) {
    std::string flood = OldRuns(1, 2) + "\n\n" + OldRun(3);
    const std::string line = "\n10:00:00:001\tError: attempt to index a nil value";
    // Grows the third run to at least 40 MiB, against the 3 MiB limit checked below.
    while (flood.size() < (std::size_t{40} << 20))
        flood += line;
    flood += "\n10:00:00:002\tInfo: the last entry";
    WriteFile(LogFile(), flood);

    StartRun();
    const std::string log = ReadFile(LogFile());
    EXPECT_LT(log.size(), std::size_t{3} << 20);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The two small runs survive whole, and the third keeps its header and its first entries.
    EXPECT_EQ(log.rfind(OldRuns(1, 2) + "\n\n" + OldRun(3) + line + line, 0), 0u) << "the runs and the header";
    EXPECT_NE(log.find(" bytes of this run left out ...]" + line), std::string::npos) << "the cut is told";
    EXPECT_NE(log.find(line + "\n10:00:00:002\tInfo: the last entry\n\n" + kHeader), std::string::npos)
        << "the flooded run's end, then this run";

    // A new writer stands for the next program start, as log_ has already written its header. The
    // note about the cut must not lead to another cut.
    CLogWriter next;
    next.SetClock([this] { return now_; });
    next.SetSystemReport([this] { return report_; });
    next.SetPath(LogFile().string());
    next.WriteHeader();
    EXPECT_EQ(ReadFile(LogFile()), log + "\n\n" + kHeader) << "the next start cuts nothing more";
}

// With the disk full there is no log to say it in; standard error says it once, however
// many entries follow.
TEST_F(LogWriterTest, ALogThatCannotBeWrittenIsToldOnceOnStandardError) {
    WriteFile(LogFile(), OldRuns(1, 2));
    ::testing::internal::CaptureStderr();
    // The error stays in force until it is reset with 0, which must happen before other tests
    // write.
    host::InjectWriteError(ENOSPC);
    StartRun();
    for (int i = 0; i < 5; ++i)
        log_.Info("lost " + std::to_string(i));
    host::InjectWriteError(0);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "Warning: the log \"" + LogFile().string() +
                        "\" cannot be written (No space left on device); its entries are lost\n");
    // A failed start must not cost the earlier runs, so the existing file may not be emptied
    // before the new text is written.
    EXPECT_EQ(ReadFile(LogFile()), OldRuns(1, 2)) << "the old log stays whole";
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"Log.txt"}) << "no temporary file left";

    // A fresh writer is needed because log_ has already given its one message. Here the header
    // call and two entries together yield a single line.
    CLogWriter missing;
    missing.SetPath((dir_ / "missing" / "Log.txt").string());
    ::testing::internal::CaptureStderr();
    missing.WriteHeader();
    missing.Info("x");
    missing.Info("y");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Warning: the log \"" + (dir_ / "missing" / "Log.txt").string() +
                  "\" cannot be written (No such file or directory); its entries are lost\n");
}

struct RotationCase {
    const char* name;
    std::string old;
    std::string expected;
};

// Found by the test library through the parameter's namespace; it prints the short name in place
// of the long texts.
void PrintTo(const RotationCase& c, std::ostream* os) {
    *os << c.name;
}

class LogWriterRotation : public LogWriterTest, public ::testing::WithParamInterface<RotationCase> {};

// Six earlier runs are kept and the new one makes seven: of runs 1 to 8, runs 3 to 8 remain.
TEST_P(LogWriterRotation, KeepsTheLastSixRuns) {
    WriteFile(LogFile(), GetParam().old);
    StartRun();
    EXPECT_EQ(ReadFile(LogFile()), GetParam().expected);
}

// Text without a proper run marker is dropped, even if a line merely begins like one. Kept runs
// retain their own line ends, so CRLF runs are followed by a header with plain line feeds. The cut
// at 71 removes 70 dashes and a line feed. The names become part of the test names and so must be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Files, LogWriterRotation,
    ::testing::Values(
        RotationCase{"EightRuns", OldRuns(1, 8), OldRuns(3, 8) + "\n\n" + kHeader},
        RotationCase{"TwoRuns", OldRuns(1, 2), OldRuns(1, 2) + "\n\n" + kHeader},
        RotationCase{"NoRunMarker", "stray text\nLog entry: not a header", kHeader},
        RotationCase{"CrlfRuns", Crlf(OldRuns(1, 7)), Crlf(OldRuns(2, 7)) + "\n\n" + kHeader},
        // Six runs, the first without its dash line: its marker is line 0.
        RotationCase{"MarkerOnFirstLine", OldRuns(1, 6).substr(71), OldRuns(1, 6).substr(71) + "\n\n" + kHeader}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return std::string(info.param.name); });

} // namespace
