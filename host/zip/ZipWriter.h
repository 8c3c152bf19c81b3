#pragma once
// Writes a zip file with traditional (PKWARE) encryption through a temporary file beside
// the target that replaces it only on Commit.

#include "host/fs/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

enum class ZipMethod {
    Stored,
    Deflated,
    Smallest, // deflated unless that is not smaller than the data
};

class ZipWriter {
public:
    // Without Commit the temporary file is removed and the target left as it was.
    explicit ZipWriter(const std::string& path);
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool IsOpen() const { return file_.IsOpen(); }
    // An empty password stores the entry unencrypted. False (with Error set) when the entry
    // is larger than a reader accepts or the file cannot be written; the writer then
    // refuses everything after it.
    bool Add(const std::string& name, const void* data, std::size_t size, const std::string& password,
             ZipMethod method = ZipMethod::Smallest);
    // Writes the central directory and end record and renames the file into place.
    bool Commit();

    // What went wrong, with no password in it.
    const std::string& Error() const { return error_; }
    // Bytes written so far (the whole file after Commit).
    uint64_t Size() const { return offset_; }

private:
    bool Fail(const std::string& message);
    bool WriteAll(const std::string& bytes);

    AtomicFile file_;
    uint64_t offset_ = 0;
    uint32_t count_ = 0;
    std::string directory_;
    std::string error_;
};

} // namespace host
