/*
 * Wraps the file system calls so that callers see a status or a bool, with errno carrying the
 * cause of a failed write. The writing functions ask InjectedWriteError before WriteAll, so a
 * simulated failure takes the same path as a real one. The injection settings are process-wide,
 * guarded by a mutex with an atomic flag in front. Reading goes through InputFile and copes with
 * files whose reported size is wrong.
 */
#include "host/fs/FileIO.h"

#include "host/fs/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace host {
namespace {

// Lets writes skip the mutex while no error is injected. The values below are read and changed
// only under the mutex.
std::atomic<bool> g_writeErrorSet{false};
std::mutex g_writeErrorMutex;
int g_writeError = 0;
std::string g_writeErrorBelow;

} // namespace

void InjectWriteError(int error, const std::string& below) {
    std::lock_guard<std::mutex> lock(g_writeErrorMutex);
    g_writeError = error;
    g_writeErrorBelow = below;
    g_writeErrorSet = error != 0;
}

bool InjectedWriteError(const std::string& path, std::size_t size) {
    if (!g_writeErrorSet || size == 0)
        return false;
    std::lock_guard<std::mutex> lock(g_writeErrorMutex);
    // Checked again under the lock, since the injection may have been cleared after the flag was
    // read. An empty prefix compares equal to every path.
    if (g_writeError == 0 || path.compare(0, g_writeErrorBelow.size(), g_writeErrorBelow) != 0)
        return false;
    errno = g_writeError;
    return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        // An interrupted write transferred nothing, so the same range is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            // No progress and no reason given: retrying would spin.
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

ReadStatus ReadWholeFile(const std::string& path, std::string& text, const ReadOptions& options, mode_t* mode) {
    text.clear();
    InputFile file(path, options.followLink);
    if (!file.IsOpen())
        return file.OpenError() == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    // A file of exactly maxBytes passes; the loop below catches one that grows beyond it.
    if (file.Size() > options.maxBytes)
        return ReadStatus::Failed;
    if (mode)
        *mode = file.Mode();
    text.resize(static_cast<std::size_t>(file.Size()));
    std::size_t got = 0;
    for (;;) {
        // Also true at once for a size of 0, as /proc files report: text grows to 4096, a read of
        // 1500 bytes falls short of that, and the loop ends with text cut to 1500.
        if (got == text.size()) {
            // The file grew since it was measured.
            if (text.size() >= options.maxBytes) {
                // At the limit one extra byte tells a file that just fits from one that is too
                // long, without growing text. A read error here also counts as failure.
                char probe;
                if (file.Read(&probe, 1) != 0) {
                    text.clear();
                    return ReadStatus::Failed;
                }
                break;
            }
            text.resize(std::min(options.maxBytes, text.size() + 4096));
        }
        const long long n = file.Read(&text[got], text.size() - got);
        if (n < 0) {
            text.clear();
            return ReadStatus::Failed;
        }
        got += static_cast<std::size_t>(n);
        // A read that leaves room in the buffer is taken as the end of the file.
        if (got < text.size())
            break;
    }
    text.resize(got);
    return ReadStatus::Ok;
}

bool WriteNewFile(const std::string& path, const void* data, std::size_t size, mode_t mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written = !InjectedWriteError(path, size) && WriteAll(fd, data, size);
    // close runs even after a failed write, and its own failure counts, because some file systems
    // report a write error only then.
    const bool closed = close(fd) == 0;
    if (written && closed)
        return true;
    // unlink may overwrite errno, so the cause is put back for the caller.
    const int error = errno;
    unlink(path.c_str());
    errno = error;
    return false;
}

bool AppendToFile(const std::string& path, std::string_view text) {
    // O_RDWR as well as O_NONBLOCK: a FIFO then opens at once (and is refused below) even
    // with no reader on it.
    const int fd = open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    // The type is checked on the open descriptor, so what was checked is what gets written, even
    // if the path changes meanwhile.
    const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !InjectedWriteError(path, text.size()) &&
                    WriteAll(fd, text.data(), text.size());
    const int error = errno;
    close(fd);
    errno = error;
    return ok;
}

bool CreateEmptyFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool MakeFolder(const std::string& path, mode_t mode) { return mkdir(path.c_str(), mode) == 0; }

std::string FollowLink(const std::string& path) {
    struct stat st {};
    // lstat looks at the link itself; stat would describe its target and never report a link.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    // realpath fails for a dangling link, and the caller then gets the link's own path.
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

} // namespace host
