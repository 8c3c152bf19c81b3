#pragma once
// Reads entries of a zip file, with traditional (PKWARE) decryption, STORED and DEFLATED
// entries, and checks of every size, the CRC-32 and the encryption check byte.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

enum class ZipStatus {
    Ok,
    IoError,       // the pack could not be read where the directory says
    BadHeader,     // the local header disagrees with the directory or lies outside the data
    Unsupported,   // a method, strong encryption or a zip64 size this reader does not do
    TooLarge,      // declared size above the limits
    WrongPassword, // encrypted and the password's check byte does not match (or no password)
    BadData,       // the compressed stream is broken
    SizeMismatch,  // the data does not have the declared size
    CrcMismatch,
};

const char* ToString(ZipStatus status);

// The form in which entry names compare: ASCII upper case, '\\' and '/' alike (as '/').
std::string EntryNameKey(std::string name);

struct ZipEntry {
    std::string name; // as stored
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t localOffset = 0;

    bool Encrypted() const { return flags & 1u; }
};

class ZipReader {
public:
    // Largest entry handed out; deflate cannot expand beyond about 1032:1.
    static constexpr uint32_t kMaxEntrySize = 256u << 20;
    static constexpr uint32_t kMaxDeflateRatio = 1032;

    // Null when the file cannot be opened or has no readable central directory.
    static std::unique_ptr<ZipReader> Open(const std::string& path);
    // The same; on failure `missing` tells a file that is not there from one that is
    // unreadable or damaged, and `reason` says which in a few words for a log line.
    static std::unique_ptr<ZipReader> Open(const std::string& path, bool& missing, std::string& reason);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // In central-directory order.
    const std::vector<ZipEntry>& Entries() const { return entries_; }

    // Whether the entry's declared sizes, method and flags can be read at all; lets a
    // caller refuse before allocating entry.uncompressedSize bytes.
    ZipStatus Check(const ZipEntry& entry) const;
    // Reads exactly entry.uncompressedSize bytes into out. An unencrypted entry ignores the
    // password. Safe to call from several threads (positioned reads only).
    ZipStatus ReadInto(const ZipEntry& entry, const std::string& password, uint8_t* out) const;
    ZipStatus Read(const ZipEntry& entry, const std::string& password, std::vector<uint8_t>& out) const;

private:
    ZipReader(int fd, uint64_t size) : fd_(fd), fileSize_(size) {}
    bool ReadAt(uint64_t offset, uint8_t* data, std::size_t size) const;
    // Null on success, else why the directory cannot be read.
    const char* ReadDirectory();

    int fd_;
    uint64_t fileSize_;
    uint64_t directoryOffset_ = 0;
    std::vector<ZipEntry> entries_;
};

} // namespace host
