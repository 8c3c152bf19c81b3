#include "foundation/LogWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PelorinEngine {
namespace {

// Entries logged before the log has a path; beyond this they are dropped so a process that
// never sets a path cannot grow without bound.
constexpr std::size_t kMaxKeptBytes = 1 << 20;
constexpr int kRunsKept = 6;

const std::string& Dashes() {
    static const std::string dashes(70, '-');
    return dashes;
}

std::string Digits(int value, std::size_t width) {
    std::string text = std::to_string(value);
    if (value >= 0 && text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return text;
}

host::LocalTime DefaultClock() {
    return host::LocalTimeNow();
}

SystemReport DefaultReport() {
    return CollectSystemReport("Unknown");
}

std::string FormatEntry(const host::LocalTime& t, const std::string& text) {
    return "\n" + Digits(t.hour, 2) + ":" + Digits(t.minute, 2) + ":" + Digits(t.second, 2) + ":" +
           Digits(t.millisecond, 3) + "\t" + text;
}

std::string FormatHeader(const host::LocalTime& t, const SystemReport& r) {
    return Dashes() + "\n" + "Log entry:\n" + "Date: " + Digits(t.day, 2) + "." + Digits(t.month, 2) + "." +
           std::to_string(t.year) + ", " + Digits(t.hour, 2) + ":" + Digits(t.minute, 2) + ":" +
           Digits(t.second, 2) + "\nName: " + r.computerName + "\nOS: " + r.osDescription + " (" +
           r.language + ")" + "\nCPU: " + r.cpu + "\nMemory: " + r.memory + "\nVideo device: " + r.video +
           "\n" + Dashes();
}

bool IsRunMarkerLine(const std::string& content, std::size_t begin, std::size_t end) {
    // Lines end at '\n', so the marker can only be the line's tail. Old files may have CRLF.
    static const std::string lf = "Log entry:\n";
    static const std::string crlf = "Log entry:\r\n";
    const std::size_t length = end - begin;
    return (length >= lf.size() && content.compare(end - lf.size(), lf.size(), lf) == 0) ||
           (length >= crlf.size() && content.compare(end - crlf.size(), crlf.size(), crlf) == 0);
}

// The last six runs of an old log, each from the dash line that opens it; false when the
// old text holds no run at all.
bool KeptRuns(const std::string& old, std::string& kept) {
    std::vector<std::size_t> lineStarts;
    std::vector<std::size_t> markerLines;
    std::size_t begin = 0;
    while (begin < old.size()) {
        const std::size_t newline = old.find('\n', begin);
        const std::size_t end = newline == std::string::npos ? old.size() : newline + 1;
        if (IsRunMarkerLine(old, begin, end)) {
            markerLines.push_back(lineStarts.size());
        }
        lineStarts.push_back(begin);
        begin = end;
    }
    if (markerLines.empty()) {
        return false;
    }
    if (markerLines.size() < static_cast<std::size_t>(kRunsKept)) {
        kept = old;
        return true;
    }
    const std::size_t marker = markerLines[markerLines.size() - kRunsKept];
    // The dash line opening that run; a file may start directly with the marker line.
    const std::size_t first = marker == 0 ? 0 : marker - 1;
    kept = old.substr(lineStarts[first]);
    return true;
}

bool WriteAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// O_NOFOLLOW so a planted symlink cannot redirect the log; O_NONBLOCK so a FIFO planted
// in its place cannot hang the program (it is then refused as not a regular file).
int OpenRegular(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string ReadExisting(const std::string& path) {
    const int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0) {
        return {};
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

// Without O_CREAT: an entry for a file that does not exist is dropped.
void Append(const std::string& path, const std::string& text) {
    const int fd = OpenRegular(path, O_RDWR | O_APPEND);
    if (fd < 0) {
        return;
    }
    WriteAll(fd, text);
    ::close(fd);
}

// Written beside the target and renamed over it, so the log is never half-written and a
// symlink at the log path is replaced rather than followed.
void Replace(const std::string& path, const std::string& text) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = path + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return;
        }
        const bool written = WriteAll(fd, text);
        const bool closed = ::close(fd) == 0;
        if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
            ::unlink(temp.c_str());
        }
        return;
    }
}

} // namespace

CLogWriter& CLogWriter::GetInstance() {
    static CLogWriter instance;
    return instance;
}

CLogWriter::CLogWriter() : clock_(DefaultClock), report_(DefaultReport) {}

void CLogWriter::SetDefaultFolder(std::function<std::string()> folder) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    defaultFolder_ = std::move(folder);
}

void CLogWriter::SetPath(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    path_ = path;
}

std::string CLogWriter::GetPath() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return path_;
}

void CLogWriter::SetClock(ClockSource clock) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    clock_ = clock ? std::move(clock) : ClockSource(DefaultClock);
}

void CLogWriter::SetSystemReport(ReportSource report) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    report_ = report ? std::move(report) : ReportSource(DefaultReport);
}

void CLogWriter::WriteHeader() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (writingHeader_ || path_.empty() || headerPath_ == path_) {
        return;
    }
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{writingHeader_};
    writingHeader_ = true;

    const std::string path = path_;
    std::string text;
    const bool hadRuns = KeptRuns(ReadExisting(path), text);
    if (hadRuns) {
        text += "\n\n";
    }
    const host::LocalTime now = clock_();
    // The report may log; such entries are kept and land after the header with the rest.
    text += FormatHeader(now, report_());
    text += pending_;
    pending_.clear();
    Replace(path, text);
    headerPath_ = path;
}

void CLogWriter::Write(const std::string& text) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    std::string entry = FormatEntry(clock_(), text);
    if (path_.empty() && defaultFolder_ && !writingHeader_) {
        const std::string folder = defaultFolder_();
        if (!folder.empty()) {
            path_ = folder + "Log.txt";
            Keep(std::move(entry));
            WriteHeader();
            return;
        }
    }
    if (path_.empty() || headerPath_ != path_) {
        Keep(std::move(entry));
        return;
    }
    Append(path_, entry);
}

void CLogWriter::Keep(std::string entry) {
    if (pending_.size() + entry.size() <= kMaxKeptBytes) {
        pending_ += entry;
    }
}

void CLogWriter::Info(const std::string& message) {
    Write("Info: " + message);
}

void CLogWriter::Warning(const std::string& message) {
    Write("Warning: " + message);
}

void CLogWriter::Error(const std::string& message) {
    Write("Error: " + message);
}

} // namespace PelorinEngine
