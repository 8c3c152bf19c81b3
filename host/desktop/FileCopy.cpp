#include "host/desktop/FileCopy.h"

#include <fcntl.h>
#include <unistd.h>

namespace host {

bool CopyFileIfAbsent(const std::string& from, const std::string& to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        close(in);
        return false;
    }
    char buffer[8192];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 || write(out, buffer, static_cast<size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    close(in);
    ok = close(out) == 0 && ok;
    // A half-written copy would be taken for the player's settings from then on.
    if (!ok)
        unlink(to.c_str());
    return ok;
}

} // namespace host
