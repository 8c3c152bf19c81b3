#pragma once
// Plain file reads and writes for the code outside host/, which makes no file system call
// of its own. Replacing a file as one step is AtomicFile's job.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Writes every byte, going on after short writes and interruptions. False with errno set
// when the descriptor refuses.
bool WriteAll(int fd, const void* data, std::size_t size);

// Until called again with 0, the writes of this file layer (AtomicFile, WriteNewFile,
// AppendToFile) into files whose path starts with `below` (every file when empty) fail
// with `error` (ENOSPC, EIO...) and write nothing: how tests meet a full or failing disk.
void InjectWriteError(int error, const std::string& below = std::string());
// True, with errno set, when a write of bytes to `path` is to fail so.
bool InjectedWriteError(const std::string& path, std::size_t size);

enum class ReadStatus { Ok, Missing, Failed };

struct ReadOptions {
    // False: a link at the path is refused instead of read through.
    bool followLink = true;
    std::size_t maxBytes = SIZE_MAX;
};

// Reads a regular file whole into `text` and into no other buffer, so a caller holding
// secrets can wipe it. Missing when nothing is at the path; Failed when it is no regular
// file, cannot be read or holds more than maxBytes. `text` stays empty unless Ok; `mode`,
// when given, receives the file's permission bits. A FIFO never makes it wait.
ReadStatus ReadWholeFile(const std::string& path, std::string& text, const ReadOptions& options = {},
                         mode_t* mode = nullptr);

// Creates `path` holding the bytes, never replacing what is there nor following a link
// there. A file it could not complete is removed again.
bool WriteNewFile(const std::string& path, const void* data, std::size_t size, mode_t mode);

// Appends to an existing regular file; never creates one, follows a link at the path or
// waits on a FIFO.
bool AppendToFile(const std::string& path, std::string_view text);

// Creates the file empty (0644 less the umask) or empties the one there; never follows a
// link at the path.
bool CreateEmptyFile(const std::string& path);

// Removes a file (not a folder); false when nothing was removed.
bool RemoveFile(const std::string& path);

// Makes one folder level (mode less the umask); true when it was made.
bool MakeFolder(const std::string& path, mode_t mode);

// The file a link at `path` resolves to; `path` itself when it is no link or its target
// cannot be resolved.
std::string FollowLink(const std::string& path);

} // namespace host
