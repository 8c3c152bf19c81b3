#pragma once
// The engine's log file: time-stamped entries, each run opened by a header describing the
// machine; the last few runs stay in the file, each bounded in size.

#include "foundation/SystemReport.h"
#include "host/clock/Clock.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace PelorinEngine {

// The process-wide log file. Every entry opens, appends and closes the file, so nothing is
// lost when the program ends abruptly. Each run starts with a header describing the machine;
// the file keeps the six previous runs.
class CLogWriter {
public:
    using ClockSource = std::function<host::LocalTime()>;
    using ReportSource = std::function<SystemReport()>;

    // The engine's log, created on first use and destroyed at process exit.
    static CLogWriter& GetInstance();

    // A separate log (tests, tools); the engine uses GetInstance.
    CLogWriter();
    CLogWriter(const CLogWriter&) = delete;
    CLogWriter& operator=(const CLogWriter&) = delete;

    // An empty path means "not set yet": entries are then kept in memory until a header
    // has been written for a real path.
    void SetPath(const std::string& path);
    std::string GetPath() const;

    // Where the log goes when an entry arrives before any path was set: the folder's
    // "Log.txt", once the folder is known (non-empty); until then entries wait in memory.
    void SetDefaultFolder(std::function<std::string()> folder);

    // An empty function restores the default (local time; this machine without video).
    void SetClock(ClockSource clock);
    void SetSystemReport(ReportSource report);

    // Rotates the old file and writes this run's header, then the entries kept so far.
    // Once per path and run; later calls for the same path do nothing.
    void WriteHeader();

    // Appends "\n" + "HH:MM:SS:mmm" + "\t" + text, taken literally.
    void Write(const std::string& text);
    void Info(const std::string& message);
    void Warning(const std::string& message);
    void Error(const std::string& message);

private:
    void Keep(std::string entry);
    // Says once on standard error that the log cannot be written, and why.
    void TellUnwritable(const std::string& reason);

    // Recursive because the report source may itself log (e.g. a failing video query).
    mutable std::recursive_mutex mutex_;
    std::string path_;
    // The path whose header this run has written (or tried to); entries go to the file only
    // while it equals path_.
    std::string headerPath_;
    bool writingHeader_ = false;
    bool toldUnwritable_ = false;
    std::string pending_;
    ClockSource clock_;
    ReportSource report_;
    std::function<std::string()> defaultFolder_;
};

} // namespace PelorinEngine
