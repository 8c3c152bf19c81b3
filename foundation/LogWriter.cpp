#include "foundation/LogWriter.h"

#include "foundation/OldLogRuns.h"
#include "host/fs/AtomicFile.h"
#include "host/fs/FileIO.h"
#include "host/fs/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace PelorinEngine {
namespace {

// Entries logged before the log has a path; beyond this they are dropped so a process that
// never sets a path cannot grow without bound.
constexpr std::size_t kMaxKeptBytes = 1 << 20;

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

// The runs of the old log worth keeping. A link is refused so a planted one cannot redirect
// the log, and a FIFO planted in its place is refused without hanging the program.
bool KeptRuns(const std::string& path, std::string& kept) {
    host::InputFile file(path, /*followLink=*/false);
    if (!file.IsOpen())
        return false;
    return KeepOldLogRuns(file.Size(), [&file](std::uint64_t offset, char* buffer, std::size_t size) {
        return file.ReadAt(offset, buffer, size);
    }, kept);
}

// Written beside the target and renamed over it, so the log is never half-written and a
// symlink at the log path is replaced rather than followed. The reason when it fails.
std::string Replace(const std::string& path, const std::string& text) {
    host::AtomicFile file(path, 0644);
    if (file.Write(text) && file.Commit())
        return std::string();
    return file.Reason();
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
    const bool hadRuns = KeptRuns(path, text);
    if (hadRuns) {
        text += "\n\n";
    }
    const host::LocalTime now = clock_();
    // The report may log; such entries are kept and land after the header with the rest.
    text += FormatHeader(now, report_());
    text += pending_;
    pending_.clear();
    const std::string failure = Replace(path, text);
    if (!failure.empty())
        TellUnwritable(failure);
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
    // Without creating the file: an entry for a log that was removed is dropped.
    if (!host::AppendToFile(path_, entry))
        TellUnwritable(std::strerror(errno));
}

void CLogWriter::TellUnwritable(const std::string& reason) {
    // Standard error is all that is left to say it on; once, or a full disk would get a
    // line there for every entry.
    if (toldUnwritable_)
        return;
    toldUnwritable_ = true;
    std::fprintf(stderr, "Warning: the log \"%s\" cannot be written (%s); its entries are lost\n", path_.c_str(),
                 reason.c_str());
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
