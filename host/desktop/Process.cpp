#include "host/desktop/Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <thread>

extern char** environ;

namespace host {

bool ExecutablePath(std::string& path, int& error) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) {
        error = errno;
        return false;
    }
    path.assign(buffer, static_cast<size_t>(length));
    error = 0;
    return true;
}

std::string ExecutableFolder(const std::string& fallback) {
    std::string exe;
    int error = 0;
    return ExecutablePath(exe, error) ? exe.substr(0, exe.rfind('/') + 1) : fallback;
}

bool OpenWithDefaultHandler(const std::string& target) {
    if (target.empty() || target[0] == '-')
        return false;
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return false;
    // Reap the handler when it ends so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace host
