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

#include <memory>
#include <stdexcept>
#include <vector>

namespace PelorinEngine {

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

std::unique_ptr<ScriptArchiveSecrets> ReadSecrets() {
    std::string error;
    std::unique_ptr<ScriptArchiveSecrets> secrets = ScriptArchiveSecrets::Read(GetScriptArchiveSettings(), error);
    if (!secrets)
        CLogWriter::GetInstance().Error("Script archive settings: " + error);
    return secrets;
}

// The entry's bytes as stored in the archive (the cipher text), or false.
bool ReadEntry(const std::string& name, const std::string& password, std::vector<uint8_t>& data) {
    if (name.size() > kMaxScriptEntryName)
        return false;
    const std::unique_ptr<host::ZipReader> archive = host::ZipReader::Open(host::ResolvePath(kScriptArchiveName));
    if (!archive)
        return false;
    const std::string key = host::EntryNameKey(name);
    for (const host::ZipEntry& entry : archive->Entries()) {
        if (host::EntryNameKey(entry.name) != key)
            continue;
        if (entry.uncompressedSize > kMaxScriptEntrySize)
            return false;
        return archive->Read(entry, password, data) == host::ZipStatus::Ok;
    }
    return false;
}

} // namespace

void SetScriptArchiveSettings(const std::string& path) { SettingsPath() = path; }

const std::string& GetScriptArchiveSettings() {
    std::string& path = SettingsPath();
    if (path.empty())
        path = host::ExecutableFolder("./") + host::kArchiveSettingsFile;
    return path;
}

bool LoadScriptFromArch(const std::string& name) {
    std::string text;
    if (!ReadScriptFromArch(name, text))
        return false;
    GetScriptManager().DoString(text);
    return true;
}

bool ReadScriptFromArch(const std::string& name, std::string& text) {
    const std::unique_ptr<ScriptArchiveSecrets> secrets = ReadSecrets();
    if (!secrets)
        return false;
    std::vector<uint8_t> data;
    if (!ReadEntry(name, secrets->ZipPassword(), data))
        return false;
    // The key and the secrets are wiped as they go out of scope, thrown or not.
    text = ScriptCipher(*secrets).Decrypt(data.data(), data.size());
    return true;
}

std::string PackString(const std::string& text, bool pack) {
    const std::unique_ptr<ScriptArchiveSecrets> secrets = ReadSecrets();
    if (!secrets)
        throw std::runtime_error("PackString: the archive settings are missing");
    return pack ? PackText(secrets->PassPhrase(), text) : UnpackText(secrets->PassPhrase(), text);
}

} // namespace PelorinEngine
