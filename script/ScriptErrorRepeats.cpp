#include "script/ScriptErrorRepeats.h"

#include "foundation/LogWriter.h"

#include <algorithm>

namespace PelorinEngine {
namespace {

// The count line names its error by the message's first line, kept short.
constexpr std::size_t kNamedLength = 160;

std::string Named(const std::string& message) {
    std::string line = message.substr(0, message.find('\n'));
    if (line.size() > kNamedLength)
        line = line.substr(0, kNamedLength) + "...";
    return line;
}

} // namespace

ScriptErrorRepeats& GetScriptErrorRepeats() {
    static ScriptErrorRepeats repeats;
    return repeats;
}

ScriptErrorRepeats::ScriptErrorRepeats() : clock_(&host::SystemClock()) {}

void ScriptErrorRepeats::SetClock(host::Clock* clock) { clock_ = clock ? clock : &host::SystemClock(); }

bool ScriptErrorRepeats::Admit(const std::string& report, const std::string& message) {
    // A new log file gets every error whole again; counts of the old one belong to it.
    const std::string path = CLogWriter::GetInstance().GetPath();
    if (path != logPath_) {
        errors_.clear();
        logPath_ = path;
    }
    const std::uint32_t now = clock_->NowMs();
    const auto known = std::find_if(errors_.begin(), errors_.end(),
                                    [&report](const Remembered& error) { return error.report == report; });
    if (known != errors_.end()) {
        errors_.splice(errors_.begin(), errors_, known);
        Remembered& error = errors_.front();
        ++error.pending;
        // Unsigned difference: the millisecond clock wraps.
        if (now - error.lastLineMs >= kCountIntervalMs) {
            WriteCount(error);
            error.lastLineMs = now;
        }
        return false;
    }
    // What was counted so far comes before the new error in the log.
    WriteCounts();
    if (errors_.size() >= kRemembered)
        errors_.pop_back();
    errors_.push_front(Remembered{report, message, 0, now});
    return true;
}

void ScriptErrorRepeats::Flush() {
    WriteCounts();
    errors_.clear();
}

void ScriptErrorRepeats::WriteCounts() {
    // Oldest first, as they happened.
    for (auto it = errors_.rbegin(); it != errors_.rend(); ++it)
        WriteCount(*it);
}

void ScriptErrorRepeats::WriteCount(Remembered& error) {
    if (error.pending == 0)
        return;
    CLogWriter::GetInstance().Error("Script error repeated " + std::to_string(error.pending) +
                                    (error.pending == 1 ? " more time: " : " more times: ") + Named(error.message));
    error.pending = 0;
}

} // namespace PelorinEngine
