// pelorin-scriptpack <scripts folder> <Scripts.pak> <archives.cfg>
// Builds the script archive: every file below the folder is enciphered with the archive's
// key and stored, zip-encrypted with its password, under the entry name the game's dofile
// asks for. "Data/Scripts/InitGame.lua" below the folder is what dofile('Data/Scripts/
// InitGame.lua') runs; it is stored as "Data/Scripts/InitGame.asc".
#include "host/zip/ZipReader.h"
#include "host/zip/ZipWriter.h"
#include "script/archive/ScriptArchiveLimits.h"
#include "script/archive/ScriptArchiveSecrets.h"
#include "script/archive/ScriptCipher.h"
#include "script/archive/ScriptEntryName.h"
#include "tools/common/FolderFiles.h"

#include <cryptopp/cryptlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using PelorinEngine::ScriptArchiveSecrets;
using PelorinEngine::ScriptCipher;

namespace {

constexpr char kTool[] = "pelorin-scriptpack";

// Works in two passes: the first derives and checks the entry names, the second reads, enciphers
// and adds one file at a time. It returns 0 only after Commit has succeeded; exceptions are left
// to main.
int Pack(const fs::path& root, const std::string& output, const ScriptArchiveSecrets& secrets) {
    std::vector<std::string> files;
    std::string error;
    // `output` is passed as the file to skip, so an archive left inside the scripts folder by an
    // earlier run is not packed into the new one.
    if (!tools::ListFiles(root, output, files, error))
        return tools::Fail(kTool, error);

    // Entry names first, so a folder the game could not load from is refused before writing.
    std::vector<std::string> entries(files.size());
    std::map<std::string, std::string> taken; // folded entry name -> file
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!PelorinEngine::ScriptEntryName(files[i], entries[i]))
            return tools::Fail(kTool, files[i] + ": dofile can't reach this name (use ASCII letters, digits and "
                                                 "punctuation only, no blanks, at most 263 characters)");
        // emplace leaves an existing element alone, so `at->second` is still the file that took
        // the key first and the message can name both.
        const auto [at, fresh] = taken.emplace(host::EntryNameKey(entries[i]), files[i]);
        if (!fresh)
            return tools::Fail(kTool, files[i] + " and " + at->second + " would both be entry " + entries[i]);
    }

    // Built before the writer, so the output has not been opened yet if setting up the cipher
    // throws.
    const ScriptCipher cipher(secrets);
    host::ZipWriter writer(output);
    if (!writer.IsOpen())
        return tools::Fail(kTool, writer.Error());
    uint64_t plainBytes = 0;
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::printf("Packing %zu/%zu: %s as %s\n", i + 1, files.size(), files[i].c_str(), entries[i].c_str());
        // stdout may be buffered when it goes to a pipe or file; the flush shows the progress line
        // before the work on that file starts.
        std::fflush(stdout);
        if (!tools::ReadWhole(root / files[i], text))
            return tools::Fail(kTool, "can't read " + (root / files[i]).string());
        // The plain text must be strictly below the limit, while the enciphered form may reach it.
        // This test spares enciphering a file that is already too big; the one after Encrypt
        // covers a result that came out longer than its input.
        if (text.size() >= PelorinEngine::kMaxScriptEntrySize)
            return tools::Fail(kTool, files[i] + ": too large for a script");
        const std::string enciphered = cipher.Encrypt(text);
        if (enciphered.size() > PelorinEngine::kMaxScriptEntrySize)
            return tools::Fail(kTool, files[i] + ": too large for a script");
        if (!writer.Add(entries[i], enciphered.data(), enciphered.size(), secrets.ZipPassword()))
            return tools::Fail(kTool, writer.Error());
        // Counts the text before enciphering, so the closing message sets the size of the sources
        // against the size of the archive.
        plainBytes += text.size();
    }
    if (!writer.Commit())
        return tools::Fail(kTool, writer.Error());
    std::printf("Packed %zu scripts, %llu bytes into %s (%llu bytes)\n", files.size(),
                static_cast<unsigned long long>(plainBytes), output.c_str(),
                static_cast<unsigned long long>(writer.Size()));
    return 0;
}

} // namespace

// The exit status is 2 for a wrong number of arguments, 1 for a failure and 0 for success.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pelorin-scriptpack <scripts folder> <Scripts.pak> <archives.cfg>\n");
        return 2;
    }
    std::string error;
    const std::unique_ptr<ScriptArchiveSecrets> secrets = ScriptArchiveSecrets::Read(argv[3], error);
    if (!secrets)
        return tools::Fail(kTool, error);
    // CryptoPP::Exception derives from std::exception, so its handler has to come first; otherwise
    // the general one would take it and the "cipher failure" prefix would be lost. The general
    // handler also takes what the standard library throws, such as a filesystem_error or
    // bad_alloc.
    try {
        return Pack(argv[1], argv[2], *secrets);
    } catch (const CryptoPP::Exception& e) {
        return tools::Fail(kTool, std::string("cipher failure: ") + e.what());
    } catch (const std::exception& e) {
        return tools::Fail(kTool, e.what());
    }
}
