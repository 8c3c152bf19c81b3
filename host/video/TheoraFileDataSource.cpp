/*
 * Opens a regular file for binary reading and records its size once, at construction; if that
 * fails the object stays closed, and reads then return 0 and seeks false.
 */
#include "host/video/TheoraFileDataSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace host {

TheoraFileDataSource::TheoraFileDataSource(const std::string& path) : path_(path) {
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) {
        openError_ = std::strerror(errno);
        return;
    }
    struct stat info {};
    // Opening a directory for reading can succeed, so the file type is checked too.
    if (fstat(fileno(file_.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        openError_ = "not a regular file";
        file_.reset();
        return;
    }
    size_ = static_cast<uint64_t>(info.st_size);
}

size_t TheoraFileDataSource::Read(void* out, size_t bytes) {
    return file_ ? std::fread(out, 1, bytes, file_.get()) : 0;
}

bool TheoraFileDataSource::Seek(uint64_t offset) {
    return file_ && offset <= size_ && fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) == 0;
}

} // namespace host
