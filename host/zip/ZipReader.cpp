/*
 * Opens a zip file, loads its central directory into memory and unpacks single entries on request.
 * Open runs ReadDirectory once and returns a reader only if the whole directory parsed. Read and
 * ReadInto then go through Check, which judges an entry by its directory fields alone, before the
 * local header is compared and the data is decrypted, inflated and measured against its CRC. The
 * directory's offset, kept from opening, is the upper limit for all entry data.
 */
#include "host/zip/ZipReader.h"

#include "host/fs/PathResolver.h"
#include "host/zip/ZipCrypto.h"
#include "host/zip/ZipFormat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {

using namespace zipformat;

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr uint32_t kZip64Marker = 0xFFFFFFFFu;

// Why a pack's directory cannot be read, for the log line that names the pack.
constexpr char kNoEndRecord[] = "it is truncated or not a zip file (no end of central directory)";
constexpr char kBadDirectory[] = "its central directory is damaged";
constexpr char kUnreadable[] = "it cannot be read";

// Frees zlib's state on every way out of the inflate loop. Create it only after inflateInit2 has
// succeeded.
struct InflateGuard {
    z_stream* stream;
    ~InflateGuard() { inflateEnd(stream); }
};

} // namespace

// Turns "a\b" into "a/b" before AsciiUpper, so both spellings of a separator give the same key.
std::string EntryNameKey(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return AsciiUpper(std::move(name));
}

const char* ToString(ZipStatus status) {
    switch (status) {
    case ZipStatus::Ok: return "ok";
    case ZipStatus::IoError: return "read error";
    case ZipStatus::BadHeader: return "bad local header";
    case ZipStatus::Unsupported: return "unsupported entry";
    case ZipStatus::TooLarge: return "entry too large";
    case ZipStatus::WrongPassword: return "wrong password";
    case ZipStatus::BadData: return "corrupt data";
    case ZipStatus::SizeMismatch: return "size mismatch";
    case ZipStatus::CrcMismatch: return "CRC mismatch";
    }
    return "unknown";
}

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path) {
    bool missing = false;
    std::string reason;
    return Open(path, missing, reason);
}

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, bool& missing, std::string& reason) {
    missing = false;
    reason.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist there
        // either. Other errors, such as denied access, leave missing false.
        missing = errno == ENOENT || errno == ENOTDIR;
        reason = missing ? "it is missing" : std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "it is not a regular file";
        close(fd);
        return nullptr;
    }
    // From here the reader owns the descriptor and its destructor closes it, so the failure return
    // below must not close it again.
    std::unique_ptr<ZipReader> reader(new ZipReader(fd, static_cast<uint64_t>(st.st_size)));
    if (const char* damaged = reader->ReadDirectory()) {
        reason = damaged;
        return nullptr;
    }
    return reader;
}

ZipReader::~ZipReader() { close(fd_); }

// Reads exactly size bytes or fails. pread may deliver less than asked, so the loop continues
// behind what arrived; reaching the end of the file early counts as failure, and a size of zero
// succeeds.
bool ZipReader::ReadAt(uint64_t offset, uint8_t* data, std::size_t size) const {
    while (size > 0) {
        const ssize_t n = pread(fd_, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// Fills entries_ and directoryOffset_; returns null on success, otherwise the reason as static
// text.
const char* ZipReader::ReadDirectory() {
    // Also keeps the unsigned subtraction in the scan below from wrapping.
    if (fileSize_ < kEndRecordSize)
        return kNoEndRecord;
    // The end record sits in the last 22 bytes plus a comment of up to 65535 bytes.
    const uint64_t tailSize = std::min<uint64_t>(fileSize_, kEndRecordSize + 0xFFFF);
    const uint64_t tailStart = fileSize_ - tailSize;
    std::vector<uint8_t> tail(static_cast<std::size_t>(tailSize));
    if (!ReadAt(tailStart, tail.data(), tail.size()))
        return kUnreadable;
    std::size_t end = std::string::npos;
    // Scans backwards from the last place a full record fits; a 22-byte file tests index 0 only.
    // The comment length must fit in the remaining bytes, which rejects many chance matches of the
    // signature inside a comment.
    for (std::size_t i = tail.size() - kEndRecordSize + 1; i-- > 0;) {
        if (Get32(&tail[i]) == kEndRecord && i + kEndRecordSize + Get16(&tail[i + 20]) <= tail.size()) {
            end = i;
            break;
        }
    }
    if (end == std::string::npos)
        return kNoEndRecord;
    const uint8_t* e = &tail[end];
    const uint16_t disk = Get16(e + 4), directoryDisk = Get16(e + 6);
    const uint16_t onDisk = Get16(e + 8), total = Get16(e + 10);
    const uint32_t directorySize = Get32(e + 12), directoryOffset = Get32(e + 16);
    const uint64_t endOffset = tailStart + end;
    // Accepts single-disk archives whose directory ends at or before the end record. The 64-bit
    // sum cannot wrap, and the limit also keeps the directory buffer below smaller than the file.
    if (disk != 0 || directoryDisk != 0 || onDisk != total || directoryOffset == kZip64Marker ||
        static_cast<uint64_t>(directoryOffset) + directorySize > endOffset)
        return kBadDirectory;

    std::vector<uint8_t> directory(directorySize);
    if (!ReadAt(directoryOffset, directory.data(), directory.size()))
        return kUnreadable;
    directoryOffset_ = directoryOffset;
    entries_.reserve(total);
    std::size_t at = 0;
    for (uint32_t i = 0; i < total; ++i) {
        // Since at never passes the end, subtracting is exact. The fixed part must be checked
        // before its length fields are read, and the full record before the name is copied.
        if (directory.size() - at < kCentralHeaderSize)
            return kBadDirectory;
        const uint8_t* h = &directory[at];
        if (Get32(h) != kCentralHeader)
            return kBadDirectory;
        const std::size_t nameLength = Get16(h + 28), extraLength = Get16(h + 30), commentLength = Get16(h + 32);
        const std::size_t recordSize = kCentralHeaderSize + nameLength + extraLength + commentLength;
        if (directory.size() - at < recordSize)
            return kBadDirectory;
        ZipEntry entry;
        entry.flags = Get16(h + 8);
        entry.method = Get16(h + 10);
        entry.dosTime = Get16(h + 12);
        entry.dosDate = Get16(h + 14);
        entry.crc = Get32(h + 16);
        entry.compressedSize = Get32(h + 20);
        entry.uncompressedSize = Get32(h + 24);
        entry.localOffset = Get32(h + 42);
        entry.name.assign(reinterpret_cast<const char*>(h + kCentralHeaderSize), nameLength);
        entries_.push_back(std::move(entry));
        at += recordSize;
    }
    return nullptr;
}

// Needs no file access, so callers can run it before allocating or reading anything.
ZipStatus ZipReader::Check(const ZipEntry& entry) const {
    if (entry.compressedSize == kZip64Marker || entry.uncompressedSize == kZip64Marker ||
        entry.localOffset == kZip64Marker || (entry.flags & kFlagStrongEncryption) ||
        (entry.method != kMethodStored && entry.method != kMethodDeflated))
        return ZipStatus::Unsupported;
    if (entry.uncompressedSize > kMaxEntrySize)
        return ZipStatus::TooLarge;
    const uint64_t header = entry.Encrypted() ? kEncryptionHeaderSize : 0;
    if (entry.compressedSize < header)
        return ZipStatus::SizeMismatch;
    // The encryption header counts towards the compressed size: a stored file of 100 bytes has 112
    // when encrypted, leaving a payload of 100.
    const uint64_t payload = entry.compressedSize - header;
    if (entry.method == kMethodStored && payload != entry.uncompressedSize)
        return ZipStatus::SizeMismatch;
    // Bounds the memory a small entry can claim. The extra 1024 bytes give very short payloads
    // some room.
    if (entry.method == kMethodDeflated && entry.uncompressedSize > payload * kMaxDeflateRatio + 1024)
        return ZipStatus::TooLarge;
    if (entry.compressedSize > directoryOffset_)
        return ZipStatus::BadHeader;
    return ZipStatus::Ok;
}

// The caller provides room for uncompressedSize bytes at out. On failure the buffer may already
// hold partial or unverified data.
ZipStatus ZipReader::ReadInto(const ZipEntry& entry, const std::string& password, uint8_t* out) const {
    if (const ZipStatus status = Check(entry); status != ZipStatus::Ok)
        return status;

    uint8_t local[kLocalHeaderSize];
    if (!ReadAt(entry.localOffset, local, sizeof local))
        return ZipStatus::IoError;
    // The XOR compares the encryption bit alone; other flags may differ between the two headers.
    if (Get32(local) != kLocalHeader || Get16(local + 8) != entry.method ||
        ((Get16(local + 6) ^ entry.flags) & kFlagEncrypted) || Get16(local + 26) != entry.name.size())
        return ZipStatus::BadHeader;
    // The extra field's length comes from the local header because it can differ from the
    // directory's. With offset 0, a 5-byte name and no extra field, data starts at 35.
    const uint64_t dataStart = uint64_t{entry.localOffset} + kLocalHeaderSize + Get16(local + 26) + Get16(local + 28);
    if (dataStart + entry.compressedSize > directoryOffset_)
        return ZipStatus::BadHeader;
    std::string localName(entry.name.size(), '\0');
    if (!ReadAt(uint64_t{entry.localOffset} + kLocalHeaderSize, reinterpret_cast<uint8_t*>(localName.data()),
                localName.size()))
        return ZipStatus::IoError;
    if (localName != entry.name)
        return ZipStatus::BadHeader;

    uint64_t offset = dataStart;
    uint64_t left = entry.compressedSize;
    ZipCrypto crypto(password);
    if (entry.Encrypted()) {
        if (password.empty())
            return ZipStatus::WrongPassword;
        uint8_t header[kEncryptionHeaderSize];
        if (!ReadAt(offset, header, sizeof header))
            return ZipStatus::IoError;
        // All 12 bytes must pass through the cipher, even though one is checked, because they
        // bring the keys to the state in which the file data begins.
        crypto.Decrypt(header, sizeof header);
        // With a data descriptor the writer may not have known the CRC: the check byte is
        // then the high byte of the modification time.
        const uint8_t check = (entry.flags & kFlagDataDescriptor) ? static_cast<uint8_t>(entry.dosTime >> 8)
                                                                  : static_cast<uint8_t>(entry.crc >> 24);
        // A single byte is compared, so about one wrong password in 256 passes here and surfaces
        // later, for example as BadData or CrcMismatch.
        if (header[kEncryptionHeaderSize - 1] != check)
            return ZipStatus::WrongPassword;
        offset += kEncryptionHeaderSize;
        left -= kEncryptionHeaderSize;
    }

    const uint32_t size = entry.uncompressedSize;
    if (entry.method == kMethodStored) {
        // Check has made the stored payload equal to size, so this reads all of it.
        if (!ReadAt(offset, out, size))
            return ZipStatus::IoError;
        if (entry.Encrypted())
            crypto.Decrypt(out, size);
    } else {
        z_stream z{};
        // Negative window bits select raw deflate, as zip entries carry no zlib header or trailer.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return ZipStatus::BadData;
        InflateGuard guard{&z};
        std::vector<uint8_t> chunk(static_cast<std::size_t>(std::min<uint64_t>(left, kChunk)));
        z.next_out = out;
        z.avail_out = size;
        for (;;) {
            // Refills only once zlib has used up the previous chunk, because the buffer is
            // overwritten. Chunks are decrypted in file order, which the running keys require.
            if (z.avail_in == 0 && left > 0) {
                const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left, kChunk));
                if (!ReadAt(offset, chunk.data(), n))
                    return ZipStatus::IoError;
                if (entry.Encrypted())
                    crypto.Decrypt(chunk.data(), n);
                offset += n;
                left -= n;
                z.next_in = chunk.data();
                z.avail_in = static_cast<uInt>(n);
            }
            // Once the declared size is reached, one spare byte shows whether the entry
            // is longer than declared.
            uint8_t spare;
            // An empty entry is full from the first round, so inflate still gets a valid output
            // pointer.
            const bool full = z.avail_out == 0;
            if (full) {
                z.next_out = &spare;
                z.avail_out = 1;
            }
            const int result = inflate(&z, Z_NO_FLUSH);
            if (full) {
                if (z.avail_out == 0)
                    return ZipStatus::SizeMismatch;
                // The spare byte was not used; restoring the exhausted buffer makes the next round
                // see it as full again.
                z.next_out = out + size;
                z.avail_out = 0;
            }
            if (result == Z_STREAM_END)
                break;
            // Z_BUF_ERROR: no progress with all input given, so the stream is cut short.
            if (result != Z_OK)
                return ZipStatus::BadData;
        }
        // Catches a stream that ended before filling the declared size.
        if (z.total_out != size)
            return ZipStatus::SizeMismatch;
    }

    if (static_cast<uint32_t>(crc32_z(0L, out, size)) != entry.crc)
        return ZipStatus::CrcMismatch;
    return ZipStatus::Ok;
}

ZipStatus ZipReader::Read(const ZipEntry& entry, const std::string& password, std::vector<uint8_t>& out) const {
    // The output stays empty unless the entry passes every test, so no partial data reaches the
    // caller.
    out.clear();
    // Runs ahead of ReadInto's own check because the declared size decides the allocation below.
    if (const ZipStatus status = Check(entry); status != ZipStatus::Ok)
        return status;
    std::vector<uint8_t> data(entry.uncompressedSize);
    const ZipStatus status = ReadInto(entry, password, data.data());
    if (status == ZipStatus::Ok)
        out = std::move(data);
    return status;
}

} // namespace host
