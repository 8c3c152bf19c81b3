/*
 * The constructor opens a path and keeps the descriptor only once fstat shows a regular file, so
 * the reads need just the sign of fd_ to know whether they may run. Both kinds of read share one
 * loop, which takes the system call as a lambda. Read moves the descriptor's own position, while
 * ReadAt passes its place with each call.
 */
#include "host/fs/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

// Reads until `size` bytes are in or the file ends, calling `readSome(out, left, got)` again
// after a short or interrupted read; the count read, or -1 on an error.
template <typename ReadSome>
long long ReadFully(void* buffer, std::size_t size, ReadSome readSome) {
    auto* out = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = readSome(out + got, size - got, got);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

} // namespace

InputFile::InputFile(const std::string& path, bool followLink) {
    // O_NONBLOCK keeps the open of a FIFO with no writer from hanging, so the type check below is
    // reached.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        openError_ = errno;
        return;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Because st starts zeroed, a failed fstat reports EINVAL here.
        openError_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    mode_ = st.st_mode & 07777;
}

InputFile::~InputFile() {
    if (fd_ >= 0)
        close(fd_);
}

long long InputFile::Read(void* buffer, std::size_t size) {
    if (fd_ < 0)
        return -1;
    return ReadFully(buffer, size, [this](char* out, std::size_t left, std::size_t) { return read(fd_, out, left); });
}

long long InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
    if (fd_ < 0)
        return -1;
    return ReadFully(buffer, size, [this, offset](char* out, std::size_t left, std::size_t got) {
        // Adding got moves past what is already in: from offset 100, after a short read of 30, the
        // next starts at 130.
        return pread(fd_, out, left, static_cast<off_t>(offset + got));
    });
}

bool InputFile::ReadExactly(void* buffer, std::size_t size) {
    return Read(buffer, size) == static_cast<long long>(size);
}

} // namespace host
