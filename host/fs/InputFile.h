#pragma once
// Opening and reading a regular file without blocking on anything else at the path; the
// descriptor closes itself.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// A regular file open for reading, closed when it goes. Anything else at the path (a
// folder, a FIFO, a device) is refused without waiting on it.
class InputFile {
public:
    explicit InputFile(const std::string& path, bool followLink = true);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Why the open failed (ENOENT when nothing is at the path); 0 when it is open.
    int OpenError() const { return openError_; }
    // Size and permission bits when it was opened.
    std::uint64_t Size() const { return size_; }
    mode_t Mode() const { return mode_; }

    // Reads until `size` bytes are in or the file ends; the count read, or -1 on an error.
    long long Read(void* buffer, std::size_t size);
    // Exactly `size` bytes; false when the file ends first or cannot be read.
    bool ReadExactly(void* buffer, std::size_t size);
    // As Read, from `offset` on, leaving the position of Read where it was.
    long long ReadAt(std::uint64_t offset, void* buffer, std::size_t size);

private:
    int fd_ = -1;
    int openError_ = 0;
    std::uint64_t size_ = 0;
    mode_t mode_ = 0;
};

} // namespace host
