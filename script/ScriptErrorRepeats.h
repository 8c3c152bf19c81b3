#pragma once
// Keeps a script error raised every frame from flooding the log: the first occurrence is
// written whole, identical ones after it are only counted, and the count is written once a
// second while they go on, before a new error is written, and at shutdown.

#include "host/clock/Clock.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

namespace PelorinEngine {

class ScriptErrorRepeats {
public:
    // Errors remembered at once: a few broken handlers that fail in turn every frame are all
    // collapsed; with more than this, the least recent is forgotten (its count written).
    static constexpr std::size_t kRemembered = 8;
    static constexpr std::uint32_t kCountIntervalMs = 1000;

    ScriptErrorRepeats();

    // True when the report is to be written whole: an error not among the remembered ones
    // of this log file (their pending counts are written first). Otherwise it is counted,
    // and the count written when a second has passed since that error's last line.
    bool Admit(const std::string& report, const std::string& message);
    // Writes every pending count and forgets the errors, so the next occurrence of any is
    // written whole again (shutdown).
    void Flush();
    // The clock the second is measured on; null restores the system clock.
    void SetClock(host::Clock* clock);

private:
    struct Remembered {
        std::string report;
        std::string message;
        unsigned pending = 0;
        std::uint32_t lastLineMs = 0;
    };

    static void WriteCount(Remembered& error);
    void WriteCounts();

    std::list<Remembered> errors_; // most recent first
    std::string logPath_;
    host::Clock* clock_;
};

// The script manager's: every script error it reports passes through it. The engine flushes
// it at shutdown.
ScriptErrorRepeats& GetScriptErrorRepeats();

} // namespace PelorinEngine
