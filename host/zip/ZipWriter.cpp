/*
 * Streams a zip archive front to back: each Add writes a local header and its payload straight to
 * the file and, once both are out, appends the matching central record to directory_ in memory.
 * Commit writes that directory after the last entry, then the end record, and only then puts the
 * file in place. offset_ counts the bytes written, so it supplies each entry's local offset and
 * finally the directory's. The first error is kept, and from then on Add and Commit refuse to
 * work.
 */
#include "host/zip/ZipWriter.h"

#include "host/zip/ZipCrypto.h"
#include "host/zip/ZipFormat.h"
#include "host/zip/ZipReader.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace host {

using namespace zipformat;

namespace {

// 1980-01-01 00:00, the earliest DOS time: packs do not depend on when they were built.
constexpr uint16_t kDosTime = 0;
// A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day in the low
// five bits, so year 0, month 1, day 1 gives 0x21.
constexpr uint16_t kDosDate = (1u << 5) | 1u;
constexpr uint16_t kVersion = 20;

// Compresses in a single call. The casts to 32-bit zlib sizes hold because Add has already refused
// anything above kMaxEntrySize.
bool Deflate(const uint8_t* data, std::size_t size, std::string& out) {
    z_stream z{};
    // Negative window bits ask for a raw deflate stream; a zip entry must not carry the zlib
    // header and trailer.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound is the worst case for this stream, so one deflate with Z_FINISH has room to
    // reach Z_STREAM_END.
    out.resize(deflateBound(&z, static_cast<uLong>(size)));
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return result == Z_STREAM_END;
}

bool HasNonAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return true;
    return false;
}

} // namespace

// Written as 0600 until it is complete.
ZipWriter::ZipWriter(const std::string& path) : file_(path, 0600) {
    if (!file_.IsOpen())
        Fail(file_.Error());
}

// Keeps the first message, since later ones are mostly consequences of it, and returns false so
// that callers can return its result directly.
bool ZipWriter::Fail(const std::string& message) {
    if (error_.empty())
        error_ = message;
    return false;
}

bool ZipWriter::WriteAll(const std::string& bytes) {
    if (!file_.Write(bytes))
        return Fail(file_.Error());
    // Moves only after a successful write, because the offsets in the headers are taken from it.
    offset_ += bytes.size();
    return true;
}

bool ZipWriter::Add(const std::string& name, const void* data, std::size_t size, const std::string& password,
                    ZipMethod method) {
    if (!file_.IsOpen() || !error_.empty())
        return Fail("the pack is not open");
    if (name.empty() || name.size() > 0xFFFF)
        return Fail("bad entry name \"" + name + "\"");
    // The same limit the reader applies, so an entry accepted here is not too large to read back.
    if (size > ZipReader::kMaxEntrySize)
        return Fail(name + ": larger than " + std::to_string(ZipReader::kMaxEntrySize) + " bytes");
    // The end record counts entries in 16 bits.
    if (count_ == 0xFFFF)
        return Fail("too many entries");

    const auto* bytes = static_cast<const uint8_t*>(data);
    // The CRC covers the plain data, so it is taken before compression and encryption. For an
    // empty entry the null pointer makes zlib return its initial value, 0, which is also the CRC
    // of no data.
    const uint32_t crc = static_cast<uint32_t>(crc32_z(0L, size ? bytes : nullptr, size));
    std::string payload;
    uint16_t stored = kMethodStored;
    if (method != ZipMethod::Stored) {
        if (!Deflate(bytes, size, payload))
            return Fail(name + ": compression failed");
        stored = kMethodDeflated;
        // A tie also goes to stored. An empty entry deflates to 2 bytes, which is not below 0, so
        // it is stored with no payload.
        if (method == ZipMethod::Smallest && payload.size() >= size) {
            payload.clear();
            stored = kMethodStored;
        }
    }
    if (stored == kMethodStored)
        payload.assign(reinterpret_cast<const char*>(bytes), size);

    // The flag tells readers to take the name as UTF-8, so callers must pass names with non-ASCII
    // characters in that encoding.
    uint16_t flags = HasNonAscii(name) ? kFlagUtf8 : 0;
    if (!password.empty()) {
        flags |= kFlagEncrypted;
        // Random header bytes keep equal files from starting with equal cipher text; the
        // last one is the check byte a reader compares (the CRC's high byte).
        std::random_device random;
        std::string header(kEncryptionHeaderSize, '\0');
        for (std::size_t i = 0; i + 1 < kEncryptionHeaderSize; ++i)
            header[i] = static_cast<char>(random() & 0xFF);
        header.back() = static_cast<char>(crc >> 24);
        // The header goes in front before encrypting because the key stream has to run through it
        // first. It also counts towards the compressed size, but not the plain size.
        payload.insert(0, header);
        ZipCrypto crypto(password);
        crypto.Encrypt(reinterpret_cast<uint8_t*>(payload.data()), payload.size());
    }
    // offset_ is 64-bit, so the sum cannot wrap. The all-ones value is excluded as well, as zip64
    // reserves it. The directory is not counted here; Commit checks again with it.
    if (offset_ + kLocalHeaderSize + name.size() + payload.size() >= 0xFFFFFFFFull)
        return Fail("the pack would exceed 4 GiB");

    // Must be taken before WriteAll moves offset_ past this entry.
    const uint32_t localOffset = static_cast<uint32_t>(offset_);
    const auto compressedSize = static_cast<uint32_t>(payload.size());
    const auto plainSize = static_cast<uint32_t>(size);

    std::string local;
    Put32(local, kLocalHeader);
    Put16(local, kVersion);
    Put16(local, flags);
    Put16(local, stored);
    Put16(local, kDosTime);
    Put16(local, kDosDate);
    Put32(local, crc);
    Put32(local, compressedSize);
    Put32(local, plainSize);
    Put16(local, static_cast<uint16_t>(name.size()));
    Put16(local, 0);
    local += name;
    if (!WriteAll(local) || !WriteAll(payload))
        return false;

    // Repeats the local header's values, which readers may compare; both must change together.
    Put32(directory_, kCentralHeader);
    Put16(directory_, (3u << 8) | kVersion); // made by Unix
    Put16(directory_, kVersion);
    Put16(directory_, flags);
    Put16(directory_, stored);
    Put16(directory_, kDosTime);
    Put16(directory_, kDosDate);
    Put32(directory_, crc);
    Put32(directory_, compressedSize);
    Put32(directory_, plainSize);
    Put16(directory_, static_cast<uint16_t>(name.size()));
    Put16(directory_, 0); // extra
    Put16(directory_, 0); // comment
    Put16(directory_, 0); // disk
    Put16(directory_, 0); // internal attributes
    // The upper half holds the Unix mode, a regular file with rw-r--r--, giving 0x81A40000.
    Put32(directory_, 0100644u << 16);
    Put32(directory_, localOffset);
    directory_ += name;
    ++count_;
    return true;
}

bool ZipWriter::Commit() {
    if (!file_.IsOpen() || !error_.empty())
        return Fail("the pack is not open");
    if (offset_ + directory_.size() >= 0xFFFFFFFFull)
        return Fail("the pack would exceed 4 GiB");
    std::string end;
    Put32(end, kEndRecord);
    Put16(end, 0);
    Put16(end, 0);
    // The entry count appears twice, for this disk and for the whole archive; with a single disk
    // they are equal.
    Put16(end, static_cast<uint16_t>(count_));
    Put16(end, static_cast<uint16_t>(count_));
    Put32(end, static_cast<uint32_t>(directory_.size()));
    // offset_ is still the start of the directory here, because the end record is built before the
    // directory is written.
    Put32(end, static_cast<uint32_t>(offset_));
    Put16(end, 0);
    if (!WriteAll(directory_) || !WriteAll(end))
        return false;
    // The mode is widened before the rename, so the target never appears under its final name with
    // the private mode.
    if (!file_.SetMode(0644))
        return Fail("can't finish " + file_.TemporaryPath() + ": " + std::strerror(errno));
    if (!file_.Commit())
        return Fail(file_.Error());
    return true;
}

} // namespace host
