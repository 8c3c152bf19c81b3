#pragma once
// A seekable video file read from disk (relative paths from the working directory). Only
// the decoder of the clip that owns it reads it, one thread at a time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace host {

class TheoraFileDataSource {
public:
    // Never throws: a file that cannot be opened gives a source that is not open, and the
    // clip created from it fails with OpenError().
    explicit TheoraFileDataSource(const std::string& path);
    TheoraFileDataSource(const TheoraFileDataSource&) = delete;
    TheoraFileDataSource& operator=(const TheoraFileDataSource&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }
    const std::string& OpenError() const { return openError_; }
    uint64_t Size() const { return size_; }

    // Up to `bytes` bytes from the current position; fewer at the end or on a read error.
    size_t Read(void* out, size_t bytes);
    bool Seek(uint64_t offset);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::string path_;
    std::string openError_;
    std::unique_ptr<std::FILE, Closer> file_;
    uint64_t size_ = 0;
};

} // namespace host
