/*
 * Finds the running binary by reading the /proc/self/exe link, cuts that path down to its folder,
 * and hands targets to xdg-open through StartProgram.
 */
#include "host/desktop/Process.h"

#include "host/desktop/ProgramStart.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

namespace host {

bool ExecutablePath(std::string& path, int& error) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        error = errno;
        return false;
    }
    // readlink adds no terminating NUL, so the returned length bounds the copy.
    path.assign(buffer, static_cast<size_t>(length));
    error = 0;
    return true;
}

std::string ExecutableFolder(const std::string& fallback) {
    std::string exe;
    int error = 0;
    // Keeps the slash: "/opt/app/run" gives "/opt/app/".
    return ExecutablePath(exe, error) ? exe.substr(0, exe.rfind('/') + 1) : fallback;
}

bool OpenWithDefaultHandler(const std::string& target) {
    if (target.empty() || target[0] == '-')
        return false;
    return StartProgram({"xdg-open", target});
}

} // namespace host
