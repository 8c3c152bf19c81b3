/*
 * Turns a script's name into running Lua: the name is folded to a key, the secrets are read from
 * the settings file, the matching zip entry is read with the zip password, and its bytes are
 * deciphered and handed to the script manager. The settings and the archive are opened anew for
 * each load, while the derived cipher is kept between loads. Every load that gets as far as the
 * settings leaves its outcome under the folded key, which ScriptLoadFailure reads back.
 */
#include "script/ScriptArchive.h"

#include "foundation/LogWriter.h"
#include "host/desktop/Process.h"
#include "host/fs/PathResolver.h"
#include "host/zip/ArchiveSettings.h"
#include "host/zip/ZipReader.h"
#include "script/ScriptManager.h"
#include "script/archive/ScriptArchiveLimits.h"
#include "script/archive/ScriptArchiveSecrets.h"
#include "script/archive/ScriptCipher.h"

#include <cryptopp/cryptlib.h>
#include <cryptopp/sha.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace PelorinEngine {

// Since %p matches slashes and dots, the second capture takes the rest of the path:
// 'Data/Scripts/Menu.lua' becomes 'Scripts.pak/Data/Scripts/Menu.lua', splits into 'Scripts.pak'
// and 'Data/Scripts/Menu.lua', and is asked for as 'Data/Scripts/Menu.asc'. A space ends the
// capture. A false result becomes a Lua error in the script that called dofile.
const char kScriptLoaderChunk[] =
    "local lua_dofile = dofile\n"
    "function dofile(filename)\n"
    "filename = 'Scripts.pak/'..filename\n"
    "local b, e, dir, ref = string.find(filename, '([%a%.]+)/([%a%p%d]+)')\n"
    "if b then\n"
    "local ret = nil\n"
    "if dir == 'Scripts.pak' then\n"
    "ref = string.gsub(ref, '.lua', '.asc')\n"
    "ret = LoadScriptFromArch(ref)\n"
    "if not ret then\n"
    "error('error loading '..filename)\n"
    "end\n"
    "elseif dir == 'data' or dir == 'Data' or dir == 'Extras' or dir == 'extras' then\n"
    "lua_dofile(filename)\n"
    "return\n"
    "else\n"
    "error('load file unknown dir type'..dir)\n"
    "end\n"
    "else\n"
    "error('load file invalid format, '..filename)\n"
    "end\n"
    "end\n"
    "dofile('Data/Scripts/InitGame.lua')\n";

namespace {

std::string& SettingsPath() {
    static std::string path;
    return path;
}

// Null on failure, with the reason logged here and left in `error`, so callers need not log it
// again.
std::unique_ptr<ScriptArchiveSecrets> ReadSecrets(std::string& error) {
    std::unique_ptr<ScriptArchiveSecrets> secrets = ScriptArchiveSecrets::Read(GetScriptArchiveSettings(), error);
    if (!secrets)
        CLogWriter::GetInstance().Error("Script archive settings: " + error);
    return secrets;
}

// The cipher of the settings last used, kept with a digest of what its key was derived
// from: the derivation is slow by design and the same for every entry.
struct CachedCipher {
    // A digest is enough to notice changed settings, so the pass phrase itself need not stay in
    // memory between loads.
    CryptoPP::SecByteBlock digest;
    std::unique_ptr<ScriptCipher> cipher;
};

// The phrase's length goes in first so that bytes cannot move between phrase and salt unnoticed:
// "ab" with salt "c" hashes "2:abc", "a" with salt "bc" hashes "1:abc". Any new input to the key
// derivation must be added here, or a stale cipher would be reused.
CryptoPP::SecByteBlock CipherDigest(const ScriptArchiveSecrets& secrets) {
    CryptoPP::SHA256 hash;
    const std::string phraseSize = std::to_string(secrets.PassPhrase().size()) + ":";
    const std::string iterations = ":" + std::to_string(secrets.Iterations());
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(phraseSize.data()), phraseSize.size());
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(secrets.PassPhrase().data()), secrets.PassPhrase().size());
    hash.Update(secrets.Salt().data(), secrets.Salt().size());
    hash.Update(secrets.Iv().data(), secrets.Iv().size());
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(iterations.data()), iterations.size());
    CryptoPP::SecByteBlock digest(hash.DigestSize());
    hash.Final(digest.data());
    return digest;
}

// The reference holds until a call with other secrets, which replaces the cipher. Only one is
// kept, so alternating between two settings derives a key each time.
const ScriptCipher& CipherFor(const ScriptArchiveSecrets& secrets) {
    static CachedCipher cached;
    CryptoPP::SecByteBlock digest = CipherDigest(secrets);
    if (!cached.cipher || cached.digest != digest) {
        // Built before the digest changes: if the derivation throws, the old cipher and its digest
        // still belong together.
        cached.cipher = std::make_unique<ScriptCipher>(secrets);
        cached.digest.swap(digest);
    }
    return *cached.cipher;
}

// What became of the last load of each entry (by folded name): empty when it was read and
// deciphered, otherwise why not.
std::map<std::string, std::string>& LoadResults() {
    static std::map<std::string, std::string> results;
    return results;
}

// A missing or damaged archive fails every entry alike: its line is written again only after
// the archive opened or something else went wrong.
std::string& LastArchiveProblem() {
    static std::string problem;
    return problem;
}

// Absolute so that messages show which working directory was searched; the bare name serves when
// that cannot be worked out.
std::string ArchivePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(host::ResolvePath(kScriptArchiveName), error);
    return error ? std::string(kScriptArchiveName) : path.string();
}

// Records why the entry did not load and says so in the log (never a secret).
bool Fail(const std::string& key, const std::string& failure, bool wholeArchive = false) {
    // Recorded before the log line may be dropped: with the archive missing, ten different entries
    // give one line but ten results.
    LoadResults()[key] = failure;
    if (wholeArchive) {
        if (LastArchiveProblem() == failure)
            return false;
        LastArchiveProblem() = failure;
    } else {
        LastArchiveProblem().clear();
    }
    CLogWriter::GetInstance().Error("Script archive " + failure);
    return false;
}

// The entry's bytes as stored in the archive (the cipher text), or false after saying why.
bool ReadEntry(const std::string& name, const std::string& key, const std::string& password,
               std::vector<uint8_t>& data) {
    const std::string archivePath = ArchivePath();
    // Checked before the archive is opened; the message quotes just the first 40 characters to
    // keep the log line short.
    if (name.size() > kMaxScriptEntryName)
        return Fail(key, archivePath + " has no entry of a name that long (" + std::to_string(name.size()) +
                             " characters, at most " + std::to_string(kMaxScriptEntryName) + "): " +
                             name.substr(0, 40) + "...");
    bool missing = false;
    std::string reason;
    const std::unique_ptr<host::ZipReader> archive =
        host::ZipReader::Open(host::ResolvePath(kScriptArchiveName), missing, reason);
    if (!archive)
        return Fail(key, archivePath + (missing ? " is missing" : " can't be opened: " + reason), true);
    const std::string settings = GetScriptArchiveSettings();
    // Both names are compared in folded form, and of several entries that fold alike the first one
    // decides the outcome.
    for (const host::ZipEntry& entry : archive->Entries()) {
        if (host::EntryNameKey(entry.name) != key)
            continue;
        const std::string at = archivePath + ": entry " + entry.name;
        // The size the entry claims is tested before Read, so a damaged header cannot ask for an
        // oversized buffer.
        if (entry.uncompressedSize > kMaxScriptEntrySize)
            return Fail(key, at + " is damaged: it claims " + std::to_string(entry.uncompressedSize) +
                                 " bytes, more than a script may have");
        const host::ZipStatus status = archive->Read(entry, password, data);
        switch (status) {
        case host::ZipStatus::Ok:
            return true;
        case host::ZipStatus::WrongPassword:
            return Fail(key, at + " is not deciphered with the ScriptPackPassword of " + settings);
        case host::ZipStatus::CrcMismatch:
            // Traditional zip encryption lets one wrong password in 256 past its check byte.
            if (entry.Encrypted())
                return Fail(key, at + " fails its check (CRC mismatch): the archive is damaged or was not made "
                                      "with the ScriptPackPassword of " + settings);
            // Without encryption no password was involved, so a mismatch can only mean damage.
            [[fallthrough]];
        default:
            return Fail(key, at + " fails its check (" + host::ToString(status) + "): the archive is damaged");
        }
    }
    return Fail(key, archivePath + " has no entry " + name);
}

} // namespace

// Takes effect at the next load; an empty path brings back the default.
void SetScriptArchiveSettings(const std::string& path) { SettingsPath() = path; }

const std::string& GetScriptArchiveSettings() {
    std::string& path = SettingsPath();
    if (path.empty())
        path = host::ExecutableFolder("./") + host::kArchiveSettingsFile;
    return path;
}

// The leading "@" tells Lua that the chunk name is a file name, so messages show it plainly
// instead of as [string "..."].
bool LoadScriptFromArch(const std::string& name) { return LoadScriptFromArch(name, "@" + name); }

bool LoadScriptFromArch(const std::string& name, const std::string& chunkName) {
    std::string text;
    if (!ReadScriptFromArch(name, text))
        return false;
    // The archive is closed again by now, so the script may call dofile and come back through
    // here.
    GetScriptManager().DoString(text, chunkName);
    return true;
}

// `text` is assigned only on success; a false return or an exception leaves it as it was.
bool ReadScriptFromArch(const std::string& name, std::string& text) {
    const std::string key = host::EntryNameKey(name);
    std::string error;
    const std::unique_ptr<ScriptArchiveSecrets> secrets = ReadSecrets(error);
    if (!secrets) {
        // Worded like the line ReadSecrets has just logged, without its "Script archive " start.
        LoadResults()[key] = "settings: " + error;
        return false;
    }
    std::vector<uint8_t> data;
    if (!ReadEntry(name, key, secrets->ZipPassword(), data))
        return false;
    // The archive opened, so if it goes missing later that is logged as a new problem.
    LastArchiveProblem().clear();
    try {
        // The key and the secrets are wiped as they go out of scope, thrown or not.
        text = CipherFor(*secrets).Decrypt(data.data(), data.size());
    } catch (const CryptoPP::Exception&) {
        const std::string failure = ArchivePath() + ": entry " + name +
                                    " is not deciphered with the ScriptPassPhrase, ScriptSalt, ScriptIV and "
                                    "ScriptIterations of " + GetScriptArchiveSettings();
        LoadResults()[key] = failure;
        // A script error in the calling script, which reports it.
        throw std::runtime_error("Script archive " + failure);
    }
    // An empty string marks success; a name never tried has no element at all.
    LoadResults()[key].clear();
    return true;
}

// Looks the name up by the same folded key the load used, so another spelling of its letter case
// finds the same result.
std::optional<std::string> ScriptLoadFailure(const std::string& name) {
    const auto& results = LoadResults();
    const auto found = results.find(host::EntryNameKey(name));
    if (found == results.end())
        return "it was never asked for";
    if (found->second.empty())
        return std::nullopt;
    return found->second;
}

// Only the pass phrase takes part, not the salt, IV or iterations. The exception stays general
// because ReadSecrets has logged the exact reason.
std::string PackString(const std::string& text, bool pack) {
    std::string error;
    const std::unique_ptr<ScriptArchiveSecrets> secrets = ReadSecrets(error);
    if (!secrets)
        throw std::runtime_error("PackString: the archive settings are missing");
    return pack ? PackText(secrets->PassPhrase(), text) : UnpackText(secrets->PassPhrase(), text);
}

} // namespace PelorinEngine
