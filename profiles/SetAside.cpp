/*
 * Renames a damaged or obstructing file to a time-stamped name beside it and logs the outcome,
 * returning the new name or an empty string.
 */
#include "profiles/SetAside.h"

#include "foundation/LogWriter.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace PelorinEngine {
namespace {

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

std::string SetFileAside(const std::string& what, const std::string& path, const std::string& problem) {
    const std::string told = what + " \"" + path + "\" " + problem;
    namespace fs = std::filesystem;
    const std::string base = path + ".bad-" + TimeStamp();
    // Files set aside within the same second would share a stamp, so later tries add "-2" up to
    // "-100".
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        std::error_code error;
        // The test comes before the rename because a POSIX rename silently replaces an existing
        // file, which would destroy one set aside earlier.
        if (fs::exists(fs::symlink_status(target, error)))
            continue;
        fs::rename(path, target, error);
        if (error) {
            CLogWriter::GetInstance().Warning(told + "; it could not be set aside: " + error.message());
            return {};
        }
        CLogWriter::GetInstance().Warning(told + "; set aside as \"" + target + "\"");
        return target;
    }
    CLogWriter::GetInstance().Warning(told + "; no free name to set it aside");
    return {};
}

} // namespace PelorinEngine
