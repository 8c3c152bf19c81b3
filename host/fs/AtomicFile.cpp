/*
 * Writes new content to a temporary sibling of the target and renames it into place. An AtomicFile
 * goes from open through any number of writes to one Commit; the first failure is recorded and
 * blocks all later writes. fd_ and tempPath_ say what is still owned, and Discard releases exactly
 * that, from the destructor as well as from a failed Commit. The process id in the temporary name
 * lets RemoveStaleTemporaryFiles tell leftovers of ended processes from files still being written.
 */
#include "host/fs/AtomicFile.h"

#include "host/fs/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

namespace host {
namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself is only durable once the folder's entry list is on disk.
void FlushFolder(const std::string& path) {
    const int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)fsync(dir);
        close(dir);
    }
}

// No value for a missing path or anything but a regular file, which leaves a new file at its
// creation mode.
std::optional<mode_t> RegularFileMode(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st.st_mode & 07777;
}

bool AllDigits(std::string_view text) {
    // Eighteen digits fit a long long, so the stoll in TemporaryFileOwner cannot throw for being
    // out of range.
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process in a temporary file's name "<target>.tmp.<pid>.<n>"; 0 for any other name.
pid_t TemporaryFileOwner(std::string_view name) {
    const std::size_t counter = name.rfind('.');
    if (counter == std::string_view::npos || counter == 0 || !AllDigits(name.substr(counter + 1)))
        return 0;
    const std::size_t pid = name.rfind('.', counter - 1);
    if (pid == std::string_view::npos || !AllDigits(name.substr(pid + 1, counter - pid - 1)))
        return 0;
    constexpr std::string_view kTmp = ".tmp";
    // In "a.tmp.12.3" the last dots are at 8 and 5, ".tmp" fills 1 to 4 and the owner is 12. The
    // "+ 1" demands at least one character of target name before ".tmp".
    if (pid < kTmp.size() + 1 || name.substr(pid - kTmp.size(), kTmp.size()) != kTmp)
        return 0;
    const long long owner = std::stoll(std::string(name.substr(pid + 1, counter - pid - 1)));
    return owner > 0 && owner <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(owner) : 0;
}

bool ProcessIsGone(pid_t pid) {
    // EPERM: it runs, under another user.
    return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::size_t RemoveStaleTemporaryFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    std::size_t removed = 0;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t owner = TemporaryFileOwner(name);
        if (owner == 0 || !ProcessIsGone(owner))
            continue;
        struct stat st {};
        // Works relative to the open folder and does not follow links, so a link that happens to
        // bear a matching name is left alone.
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            unlinkat(dirfd(dir), name.c_str(), 0) == 0)
            ++removed;
    }
    closedir(dir);
    return removed;
}

AtomicFile::AtomicFile(const std::string& path, mode_t mode) : path_(path) {
    static std::atomic<unsigned> counter{0};
    // O_EXCL with O_NOFOLLOW: a name someone else holds, even a planted link, is skipped.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The counter is shared by all instances in the process, so two files for the same target
        // get different names.
        tempPath_ = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
        fd_ = open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a taken name is worth another try; other errors would repeat.
        if (fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        Fail("can't create", tempPath_);
        // With no file created there is nothing to own, and an empty name keeps Discard from
        // unlinking someone else's file.
        tempPath_.clear();
    }
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Fail(const std::string& what, const std::string& path) {
    // Saved first, because building the strings below may change errno. Only the first failure is
    // kept, being the cause of those that follow.
    const int error = errno;
    if (error_.empty()) {
        reason_ = std::strerror(error);
        error_ = what + " " + path + ": " + reason_;
    }
    return false;
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    if (!IsOpen())
        return false;
    // The injected error is matched against the target path, not the temporary name, and sets
    // errno just as a failed write does, so Fail reports both alike.
    if (InjectedWriteError(path_, size) || !WriteAll(fd_, data, size))
        return Fail("can't write", tempPath_);
    return true;
}

bool AtomicFile::SetMode(mode_t mode) { return IsOpen() && fchmod(fd_, mode) == 0; }

bool AtomicFile::Commit() {
    if (!IsOpen()) {
        if (error_.empty()) {
            reason_ = "the file is not open";
            error_ = "can't write " + path_ + ": " + reason_;
        }
        Discard();
        return false;
    }
    // The content must reach the disk before the rename; otherwise a crash could leave the
    // target's name on incomplete data.
    if (fsync(fd_) != 0) {
        Fail("can't finish", tempPath_);
        Discard();
        return false;
    }
    const int fd = fd_;
    // Given up before close, since Linux releases the descriptor even when close reports an error.
    // A second close in Discard could hit a file another thread has just opened.
    fd_ = -1;
    if (close(fd) != 0 || rename(tempPath_.c_str(), path_.c_str()) != 0) {
        Fail("can't write", path_);
        Discard();
        return false;
    }
    // The temporary name no longer exists after the rename, so the destructor must not unlink it.
    tempPath_.clear();
    FlushFolder(path_);
    return true;
}

bool ReplaceFile(const std::string& path, std::string_view content, std::string* reason) {
    // rename would replace the link itself, so the target is resolved first, which also puts the
    // temporary file in the real file's folder.
    const std::string target = FollowLink(path);
    const std::optional<mode_t> mode = RegularFileMode(target);
    AtomicFile file(target);
    // Sets the old bits explicitly, as the umask applied at creation may have removed some. A
    // refusal does not stop the save.
    if (mode)
        (void)file.SetMode(*mode);
    if (file.Write(content) && file.Commit())
        return true;
    if (reason)
        *reason = file.Reason();
    return false;
}

} // namespace host
