#pragma once
// Replacing a file as one step: the content goes into a new file beside the target, which
// is flushed to disk and renamed over it, so readers and a crash at any moment see either
// the old file or the whole new one.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

class AtomicFile {
public:
    // Creates the temporary file in the target's folder with `mode` less the umask; it is
    // never a file or link that was there before.
    explicit AtomicFile(const std::string& path, mode_t mode = 0666);
    // Without a successful Commit the temporary file is removed and the target left as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Open and not yet committed or failed.
    bool IsOpen() const { return fd_ >= 0 && error_.empty(); }
    // False (with Error set) when the bytes cannot be written; everything after it fails.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Exact permission bits, whatever the umask. False with errno set when they cannot be
    // set; that alone does not stop a Commit.
    bool SetMode(mode_t mode);
    // Flushes the file, renames it over the target and flushes the folder.
    bool Commit();

    // What failed and why ("can't create ...", "can't write ...", "can't finish ...").
    const std::string& Error() const { return error_; }
    // Only the why of Error, the system's words for it ("No space left on device"): the
    // same for every attempt that fails alike, whatever the temporary name.
    const std::string& Reason() const { return reason_; }
    const std::string& TemporaryPath() const { return tempPath_; }

private:
    bool Fail(const std::string& what, const std::string& path);
    void Discard();

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    std::string error_;
    std::string reason_;
};

// The whole content as one AtomicFile. A link at `path` is written through (the link
// stays), and a file that is replaced keeps its permission bits; a new one gets 0666 less
// the umask. Nothing is created on the way to the folder. On failure `reason`, when given,
// receives AtomicFile::Reason.
bool ReplaceFile(const std::string& path, std::string_view content, std::string* reason = nullptr);

// Removes the temporary files that AtomicFiles of processes no longer running left in the
// folder (a killed save): regular files named "<target>.tmp.<pid>.<n>" exactly, whose
// process is gone. Never one of a live process, this one included. How many were removed.
std::size_t RemoveStaleTemporaryFiles(const std::string& folder);

} // namespace host
