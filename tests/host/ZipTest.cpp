// Zip packs: traditional encryption, the writer and reader together, and the reader's
// refusal of damaged, mis-keyed or oversized entries.
#include "host/zip/ArchiveSettings.h"
#include "host/zip/ZipCrypto.h"
#include "host/zip/ZipReader.h"
#include "host/zip/ZipWriter.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using host::ZipMethod;
using host::ZipReader;
using host::ZipStatus;
using host::ZipWriter;

namespace {

using Bytes = std::vector<uint8_t>;

// The generator is seeded with a fixed number and its sequence is set by the standard, so each run
// gets the same bytes and a failure can be repeated.
Bytes RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes data(size);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(random());
    return data;
}

Bytes TextBytes(std::size_t lines) {
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
        text += "line " + std::to_string(i) + " of a compressible text\n";
    return Bytes(text.begin(), text.end());
}

// Each test runs on a new fixture object and so in its own directory. The aliases further down
// give the same fixture other suite names.
class ZipDir : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Writes a pack with one entry and returns its path. The checks are EXPECT, so a failed write
    // is reported but the path still comes back. The entry name is 14 bytes long, a number built
    // into the damage offsets below.
    std::string Write(const std::string& name, const Bytes& data, const std::string& password, ZipMethod method) {
        ZipWriter writer(Path(name));
        EXPECT_TRUE(writer.Add("Data/entry.bin", data.data(), data.size(), password, method)) << writer.Error();
        EXPECT_TRUE(writer.Commit()) << writer.Error();
        return Path(name);
    }

    Bytes FileBytes(const std::string& path) const {
        const std::string text = testsupport::ReadFile(path);
        return Bytes(text.begin(), text.end());
    }
    void PutBytes(const std::string& path, const Bytes& data) const {
        // The string is built from a range and not from a C string, so zero bytes inside the pack
        // are kept.
        testsupport::WriteFile(path, std::string(data.begin(), data.end()));
    }

    // Offset of the first central directory record, from the end record (no comment).
    static std::size_t CentralRecord(const Bytes& zip) {
        // Without a comment the end record is the last 22 bytes, and its bytes 16 to 19 hold the
        // directory's offset, low byte first. The top byte is widened before the shift so that it
        // cannot land in the sign bit of an int. The pack must have at least 22 bytes.
        const uint8_t* end = &zip[zip.size() - 22];
        return end[16] | (end[17] << 8) | (end[18] << 16) | (static_cast<std::size_t>(end[19]) << 24);
    }
    // Overwrites four bytes in place, low byte first as zip fields are stored, so nothing after
    // them moves. For 1 << 20 the bytes become 00 00 10 00.
    static void Put32(Bytes& zip, std::size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }

    // The one entry of a single-entry pack.
    static ZipStatus ReadOnly(const std::string& path, const std::string& password, Bytes& out) {
        auto zip = ZipReader::Open(path);
        if (!zip || zip->Entries().size() != 1) {
            // A pack that does not open fails the test here as well, so a caller that only checks
            // for "not Ok" cannot mistake it for a refused password.
            ADD_FAILURE() << "cannot open " << path;
            return ZipStatus::IoError;
        }
        return zip->Read(zip->Entries()[0], password, out);
    }

    testsupport::TempDir temp_;
    // Has to stay below temp_: members are initialised in the order they are declared, and this
    // one reads the path from temp_.
    const fs::path dir_ = temp_.Path();
};

TEST(ZipCrypto, EncryptionIsKeyedByThePasswordAndReversible) {
    const Bytes plain = TextBytes(20);
    Bytes cipher = plain;
    // The cipher's keys change with every byte it handles, so encrypting and decrypting each start
    // from a new object made from the password. Reusing one object would go on from the keys the
    // first call left behind.
    host::ZipCrypto("secret").Encrypt(cipher.data(), cipher.size());
    EXPECT_NE(cipher, plain);

    Bytes back = cipher;
    host::ZipCrypto("secret").Decrypt(back.data(), back.size());
    EXPECT_EQ(back, plain);

    Bytes wrong = cipher;
    // Differs from the right password only in the case of its last letter.
    host::ZipCrypto("secreT").Decrypt(wrong.data(), wrong.size());
    EXPECT_NE(wrong, plain);
}

using ZipRoundTrip = ZipDir;

TEST_F(ZipRoundTrip, EveryMethodAndPasswordReadsBackExactly) {
    const struct {
        const char* name;
        Bytes data;
    } contents[] = {
        {"empty", {}},
        {"text", TextBytes(30)},
        {"several input chunks", TextBytes(20000)},
        {"incompressible", RandomBytes(70000, 7)},
    };
    const struct {
        ZipMethod method;
        uint16_t expected; // stored method of compressible data
    } methods[] = {{ZipMethod::Stored, 0}, {ZipMethod::Deflated, 8}, {ZipMethod::Smallest, 8}};

    // Makes 4 × 3 × 2 = 24 packs, each written over the last under the same name. The empty
    // password stands for an entry that is not encrypted, and the empty content also covers a data
    // pointer that may be null.
    for (const auto& content : contents)
        for (const auto& m : methods)
            for (const std::string password : {"", "pa55 word"}) {
                SCOPED_TRACE(std::string(content.name) + " method " + std::to_string(int(m.method)) + " password '" +
                             password + "'");
                const std::string path = Write("pack.zip", content.data, password, m.method);
                auto zip = ZipReader::Open(path);
                ASSERT_TRUE(zip);
                ASSERT_EQ(zip->Entries().size(), 1u);
                const host::ZipEntry& entry = zip->Entries()[0];
                EXPECT_EQ(entry.name, "Data/entry.bin");
                EXPECT_EQ(entry.Encrypted(), !password.empty());
                EXPECT_EQ(entry.uncompressedSize, content.data.size());
                // The method is checked only where compression surely pays. The 30-line text has
                // 920 bytes and falls below the limit, and the random bytes are left out by name,
                // which leaves the 20000-line text.
                if (content.data.size() > 1000 && std::string(content.name) != "incompressible") {
                    EXPECT_EQ(entry.method, m.expected);
                }
                Bytes out;
                EXPECT_EQ(zip->Read(entry, password, out), ZipStatus::Ok);
                EXPECT_EQ(out, content.data);
            }
}

TEST_F(ZipRoundTrip, EntriesKeepTheirOrderAndNames) {
    // The names are neither sorted nor in one case, so a reader or writer that sorted them or
    // changed their case would fail. Each entry holds its own name as data, which also shows up
    // entries whose contents were swapped.
    const std::vector<std::string> names = {"b/second.txt", "A/First.TXT", "c.txt"};
    {
        // The inner scope destroys the writer before the pack is opened for reading.
        ZipWriter writer(Path("pack.zip"));
        for (std::size_t i = 0; i < names.size(); ++i)
            ASSERT_TRUE(writer.Add(names[i], names[i].data(), names[i].size(), "pw"));
        ASSERT_TRUE(writer.Commit());
    }
    auto zip = ZipReader::Open(Path("pack.zip"));
    ASSERT_TRUE(zip);
    ASSERT_EQ(zip->Entries().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        Bytes out;
        EXPECT_EQ(zip->Entries()[i].name, names[i]);
        ASSERT_EQ(zip->Read(zip->Entries()[i], "pw", out), ZipStatus::Ok);
        EXPECT_EQ(std::string(out.begin(), out.end()), names[i]);
    }
}

TEST_F(ZipRoundTrip, UncommittedWriterLeavesTheTargetAlone) {
    PutBytes(Path("pack.zip"), {'o', 'l', 'd'});
    {
        // The writer goes out of scope with an entry added but no Commit, which is what the checks
        // after the block are about.
        ZipWriter writer(Path("pack.zip"));
        ASSERT_TRUE(writer.IsOpen());
        ASSERT_TRUE(writer.Add("x", "1", 1, "pw"));
    }
    EXPECT_EQ(FileBytes(Path("pack.zip")), (Bytes{'o', 'l', 'd'}));
    // One directory entry means that only the old pack is left, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ZipRoundTrip, WriterRefusesEntriesNoReaderWouldAccept) {
    ZipWriter writer(Path("pack.zip"));
    const char byte = 0;
    // The size is refused before any byte is read.
    EXPECT_FALSE(writer.Add("big", &byte, size_t{ZipReader::kMaxEntrySize} + 1, "pw"));
    EXPECT_NE(writer.Error().find("larger than"), std::string::npos);
    // A refused Add also makes the later Commit fail, so no pack appears with the entry silently
    // left out.
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(fs::exists(Path("pack.zip")));
}

using ZipFailure = ZipDir;

TEST_F(ZipFailure, WrongOrMissingPasswordNeverGivesData) {
    for (ZipMethod method : {ZipMethod::Stored, ZipMethod::Deflated}) {
        const std::string path = Write("pack.zip", TextBytes(50), "right one", method);
        Bytes out;
        EXPECT_EQ(ReadOnly(path, "", out), ZipStatus::WrongPassword);
        // A wrong key passes the one-byte check now and then; the data checks catch that.
        for (const char* wrong : {"right onE", "wrong", "right one ", "x", "another", "0000"}) {
            // The exact status is left open because it depends on the key: about one wrong key in
            // 256 gets past the check byte and fails later, on the data.
            EXPECT_NE(ReadOnly(path, wrong, out), ZipStatus::Ok) << wrong;
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST_F(ZipFailure, DamagedPacksAreRefused) {
    // The damage functions are plain function pointers and cannot capture this variable. They
    // build TextBytes(200) again for its size, so a change of the line count has to be made in
    // each of them too.
    const Bytes data = TextBytes(200);
    const struct {
        const char* name;
        ZipMethod method;
        // Damage applied to the written pack; the entry data starts at 30 + 14 + 12.
        void (*damage)(Bytes&);
        // In a central directory record the method is at offset 10, the compressed size at 20 and
        // the uncompressed size at 24. Deflate expands at most about 1032 times, so even 6290
        // input bytes could give no more than some 6.5 million, far below the 64 << 20 declared in
        // the ratio case.
        ZipStatus expected;
    } cases[] = {
        {"flipped data byte, stored", ZipMethod::Stored, [](Bytes& z) { z[30 + 14 + 12 + 100] ^= 0x01; },
         ZipStatus::CrcMismatch},
        {"flipped encryption header byte", ZipMethod::Stored, [](Bytes& z) { z[30 + 14 + 11] ^= 0x40; },
         ZipStatus::WrongPassword},
        {"local header signature", ZipMethod::Deflated, [](Bytes& z) { z[1] = 'X'; }, ZipStatus::BadHeader},
        {"declared one byte short", ZipMethod::Deflated,
         [](Bytes& z) { Put32(z, CentralRecord(z) + 24, static_cast<uint32_t>(TextBytes(200).size() - 1)); },
         ZipStatus::SizeMismatch},
        {"declared one byte long", ZipMethod::Deflated,
         [](Bytes& z) { Put32(z, CentralRecord(z) + 24, static_cast<uint32_t>(TextBytes(200).size() + 1)); },
         ZipStatus::SizeMismatch},
        {"stored size disagrees", ZipMethod::Stored,
         [](Bytes& z) { Put32(z, CentralRecord(z) + 24, static_cast<uint32_t>(TextBytes(200).size() - 1)); },
         ZipStatus::SizeMismatch},
        {"declared above the cap", ZipMethod::Deflated,
         [](Bytes& z) { Put32(z, CentralRecord(z) + 24, ZipReader::kMaxEntrySize + 1); }, ZipStatus::TooLarge},
        {"declared beyond deflate's ratio", ZipMethod::Deflated,
         [](Bytes& z) { Put32(z, CentralRecord(z) + 24, 64u << 20); }, ZipStatus::TooLarge},
        {"compressed size past the directory", ZipMethod::Deflated,
         [](Bytes& z) { Put32(z, CentralRecord(z) + 20, 1u << 20); }, ZipStatus::BadHeader},
        {"unknown method", ZipMethod::Deflated,
         [](Bytes& z) {
             // The method is changed in the directory and at offset 8 of the local header, so the
             // two still agree and the method itself is the only reason to refuse.
             z[CentralRecord(z) + 10] = 12;
             z[8] = 12;
         },
         ZipStatus::Unsupported},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a newly written pack, so damage does not add up. The damaged copy
        // gets its own file name.
        Bytes zip = FileBytes(Write("pack.zip", data, "pw", c.method));
        c.damage(zip);
        PutBytes(Path("damaged.zip"), zip);
        Bytes out;
        EXPECT_EQ(ReadOnly(Path("damaged.zip"), "pw", out), c.expected);
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(ZipFailure, FilesWithoutADirectoryDoNotOpen) {
    const Bytes good = FileBytes(Write("pack.zip", TextBytes(10), "pw", ZipMethod::Deflated));
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", TextBytes(3)},
        {"cut before the end record", Bytes(good.begin(), good.end() - 5)},
        {"directory cut short", [&] {
             Bytes z = good;
             // Byte 12 of the end record is the low byte of the directory size, which now no
             // longer matches the records that are there.
             z[z.size() - 22 + 12] += 10; // directory size
             return z;
         }()},
    };
    for (const auto& c : cases) {
        PutBytes(Path("bad.zip"), c.bytes);
        EXPECT_FALSE(ZipReader::Open(Path("bad.zip"))) << c.name;
    }
    // A missing file and a path that is a directory must also give an empty result.
    EXPECT_FALSE(ZipReader::Open(Path("missing.zip")));
    EXPECT_FALSE(ZipReader::Open(dir_.string()));
}

using ArchiveSettings = ZipDir;

TEST_F(ArchiveSettings, PasswordComesFromTheSettingsFileOnly) {
    const std::string folder = dir_.string() + "/";
    EXPECT_EQ(host::ReadDataPackPassword(folder), std::nullopt);

    // Section and key match in any letter case, and spaces around the equals sign are dropped
    // while those inside the value stay. An empty value counts as no password.
    const struct {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"[ARCHIVES]\nDataPackPassword=abc!def 123\n", "abc!def 123"},
        {"[archives]\ndatapackpassword = x\n", "x"},
        {"[ARCHIVES]\nOther=1\n", std::nullopt},
        {"[OTHER]\nDataPackPassword=x\n", std::nullopt},
        {"[ARCHIVES]\nDataPackPassword=\n", std::nullopt},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before it is read. Opening it also empties the file, which removes the previous case.
        std::ofstream(folder + "archives.cfg") << c.text;
        EXPECT_EQ(host::ReadDataPackPassword(folder), c.expected) << c.text;
        EXPECT_EQ(host::ReadDataPackPasswordFile(folder + "archives.cfg"), c.expected) << c.text;
    }

    // Settings written for a case-insensitive file system still resolve.
    fs::rename(folder + "archives.cfg", folder + "Archives.CFG");
    // The last case above left an empty password, so "found" can only come from this write to the
    // renamed file.
    std::ofstream(folder + "Archives.CFG") << "[ARCHIVES]\nDataPackPassword=found\n";
    EXPECT_EQ(host::ReadDataPackPassword(folder), std::optional<std::string>("found"));
}

} // namespace
