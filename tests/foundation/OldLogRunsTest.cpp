// What a new run keeps of the old log: the same runs however the file is read in pieces,
// a run too long cut in the middle with a line telling so, and nothing from a file that
// cannot be read.
#include "foundation/OldLogRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using PelorinEngine::KeepOldLogRuns;
using PelorinEngine::OldLogLimits;

namespace {

// A dash line is 70 characters, or 71 with its line feed, which is why cutting 71 characters off a
// text below removes exactly the first run's opening dash line.
const std::string kDashes(70, '-');

// Builds one run: a dash line, the marker line, a date line and a closing dash line. No line end
// follows the closing dashes, so entries must bring their own leading one, and an empty entries
// string gives the bare header that the tests search for. k must be a single digit, because the
// date puts a fixed 0 before it.
std::string LogRun(int k, const std::string& entries, const std::string& eol = "\n") {
    return kDashes + eol + "Log entry:" + eol + "Date: 0" + std::to_string(k) + ".01.2020, 10:00:00" + eol +
           kDashes + entries;
}

// Serves reads from a string that must outlive it. A read at or past the end returns 0, and a read
// crossing the end returns only the bytes that are there. The offset check has to come first,
// since the unsigned subtraction after it would otherwise wrap.
struct Reads {
    const std::string& text;
    int calls = 0;
    long long operator()(std::uint64_t offset, char* buffer, std::size_t size) {
        ++calls;
        if (offset > text.size())
            return 0;
        const std::size_t n = std::min<std::size_t>(size, text.size() - offset);
        text.copy(buffer, n, offset);
        return static_cast<long long>(n);
    }
};

// Starts with stale text in the output, so an empty result proves that the call cleared it. It
// also checks for each input that the returned flag agrees with whether any text was kept.
std::string Kept(const std::string& old, const OldLogLimits& limits = {}) {
    Reads reads{old};
    std::string kept = "stale";
    const bool any = KeepOldLogRuns(old.size(), std::ref(reads), kept, limits);
    EXPECT_EQ(any, !kept.empty());
    return kept;
}

TEST(OldLogRunsTest, TheRunsKeptDoNotDependOnHowTheFileIsReadInPieces) {
    std::string eight;
    for (int k = 1; k <= 8; ++k)
        eight += (k == 1 ? "" : "\n\n") + LogRun(k, "\n10:00:00:000\tInfo: run " + std::to_string(k));
    std::string six;
    for (int k = 1; k <= 6; ++k)
        six += (k == 1 ? "" : "\n\n") + LogRun(k, "\nentry");
    std::string crlf;
    for (int k = 1; k <= 7; ++k)
        crlf += (k == 1 ? "" : "\r\n\r\n") + LogRun(k, "\r\n10:00:00:000\tInfo: x", "\r\n");
    // Six runs are the most that survive: eight runs keep text from run 3 on, and seven keep it
    // from run 2 on. Stray text before the first run stays while there are fewer than six runs and
    // goes once six follow it. A marker counts only when a line end comes straight after it, so
    // the text with two unfinished markers keeps nothing.
    const struct {
        const char* name;
        std::string old;
        std::string kept;
    } cases[] = {
        {"eight runs", eight, eight.substr(eight.find(LogRun(3, "")))},
        {"seven CR LF runs", crlf, crlf.substr(crlf.find(LogRun(2, "", "\r\n")))},
        {"two runs after stray text", "stray\n" + LogRun(1, "\nx") + "\n\n" + LogRun(2, ""),
         "stray\n" + LogRun(1, "\nx") + "\n\n" + LogRun(2, "")},
        {"six runs after stray text", "stray\n" + six, six},
        {"six runs, the first without its dash line", six.substr(71), six.substr(71)},
        {"marker not ending its line", "Log entry: not a header\nLog entry:", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        // The marker is 10 characters, so 11 and 12 are its length with LF and with CR LF, and 70
        // and 71 do the same for the dash line. Small pieces split these lines at many places,
        // while 4096 takes each of these files in one piece.
        for (const std::size_t chunk : {1, 5, 11, 12, 13, 70, 71, 4096}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunk));
            OldLogLimits limits;
            limits.chunk = chunk;
            EXPECT_EQ(Kept(c.old, limits), c.kept);
        }
    }
}

// A run flooded by an entry repeated every frame keeps its header, its first entries and
// its last ones; the cut says how much is left out, and the next start cuts nothing more.
TEST(OldLogRunsTest, ATooLongRunKeepsItsHeadAndItsTail) {
    // Each entry is 28 to 32 bytes, so the run grows to more than 600,000 bytes against the 3000
    // that head and tail allow together.
    std::string flood;
    for (int i = 0; i < 20000; ++i)
        flood += "\n10:00:00:000\tError: frame " + std::to_string(i);
    const std::string old = LogRun(1, "\nshort") + "\n\n" + LogRun(2, flood) + "\n\n" + LogRun(3, "\nlast");
    OldLogLimits limits;
    limits.head = 1000;
    limits.tail = 2000;
    limits.chunk = 4096;
    const std::string kept = Kept(old, limits);

    const std::string secondRun = LogRun(2, "");
    const std::size_t second = kept.find(secondRun);
    ASSERT_NE(second, std::string::npos) << "the run's header is kept";
    EXPECT_EQ(kept.substr(0, second), LogRun(1, "\nshort") + "\n\n") << "a short run is kept whole";
    EXPECT_NE(kept.find("\tError: frame 0\n"), std::string::npos) << "its first entries";
    EXPECT_NE(kept.find("\tError: frame 19999\n\n" + LogRun(3, "\nlast")), std::string::npos)
        << "its last entries, and the next run whole";
    EXPECT_EQ(kept.find("frame 10000"), std::string::npos);
    // The 400 bytes beyond head and tail make room for the short runs around the cut one, 185 and
    // 184 bytes long, and for the separators.
    EXPECT_LT(kept.size(), 1000u + 2000u + 2 * 200u);

    const std::size_t cutLine = kept.find("\n[... ");
    ASSERT_NE(cutLine, std::string::npos);
    const std::size_t cutEnd = kept.find('\n', cutLine + 1);
    const std::string line = kept.substr(cutLine + 1, cutEnd - cutLine - 1);
    // Both sizes run from the second header to the third, so the blank line between the runs
    // counts in each and cancels out. Taking the cut line and its one line end off the kept size
    // leaves the bytes that really came from the old run, and the difference is the number the
    // line must state.
    const std::size_t keptOfRun = kept.find(LogRun(3, "")) - second;
    const std::size_t runSize = old.find(LogRun(3, "")) - old.find(secondRun);
    EXPECT_EQ(line, "[... " + std::to_string(runSize - (keptOfRun - line.size() - 1)) +
                        " bytes of this run left out ...]");
    // Takes the last line before the cut with its leading line feed and adds one behind it. The
    // old text contains that string only if the line was not shortened at either end.
    const std::size_t lastOfHead = kept.rfind('\n', cutLine - 1);
    EXPECT_NE(old.find(kept.substr(lastOfHead, cutLine - lastOfHead) + "\n"), std::string::npos)
        << "the head ends with a whole line";
    const std::string firstOfTail = kept.substr(cutEnd, kept.find('\n', cutEnd + 1) - cutEnd);
    EXPECT_NE(old.find(firstOfTail + "\n"), std::string::npos) << "the tail starts with a whole line: " << firstOfTail;

    EXPECT_EQ(Kept(kept, limits), kept) << "a run cut once is not cut again";
}

TEST(OldLogRunsTest, AFileThatCannotBeReadKeepsNothing) {
    const std::string old = LogRun(1, "\nx") + "\n\n" + LogRun(2, "\ny");
    for (const int failingCall : {1, 2, 3}) {
        SCOPED_TRACE(failingCall);
        int calls = 0;
        OldLogLimits limits;
        // Pieces of just over half the file cover it in two reads. Expecting failure at call 3 as
        // well therefore needs a further read after those two, and an error there must also empty
        // the output, even though earlier reads succeeded.
        limits.chunk = old.size() / 2 + 1;
        std::string kept = "stale";
        EXPECT_FALSE(KeepOldLogRuns(
            old.size(),
            [&](std::uint64_t offset, char* buffer, std::size_t size) -> long long {
                if (++calls == failingCall)
                    return -1;
                const std::size_t n = std::min<std::size_t>(size, old.size() - offset);
                old.copy(buffer, n, offset);
                return static_cast<long long>(n);
            },
            kept, limits));
        EXPECT_EQ(kept, "");
    }
}

} // namespace
