#include "platform/ResourceFiles.h"

#include "foundation/LogWriter.h"
#include "foundation/PathHelpers.h"
#include "host/desktop/Process.h"
#include "host/fs/InputFile.h"
#include "host/zip/ZipReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace {

std::string& AppFolderOverride() {
    static std::string folder;
    return folder;
}


char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Windows wildcard matching: '*' any run, '?' one character, letters ignoring case.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
    std::size_t p = 0, s = 0, star = std::string::npos, resume = 0;
    while (s < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && Upper(pattern[p]) == Upper(name[s])))) {
            ++p;
            ++s;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = s;
        } else if (star != std::string::npos) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

void* AllocateResource(uint64_t size) {
    // One more byte for the terminating 0 that text parsers rely on.
    auto* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (buffer)
        buffer[size] = 0;
    return buffer;
}

// Reads a regular file whole; `opened` tells a missing file (look in the packs) from one
// that exists but cannot be read (the load fails).
void* LoadFromDisk(const std::string& path, uint32_t* size, bool& opened) {
    opened = false;
    host::InputFile file(path);
    if (!file.IsOpen())
        return nullptr;
    opened = true;
    void* buffer = nullptr;
    const uint64_t length = file.Size();
    if (length < UINT32_MAX) {
        buffer = AllocateResource(length);
        if (buffer && !file.ReadExactly(buffer, static_cast<std::size_t>(length))) {
            std::free(buffer);
            buffer = nullptr;
        }
    }
    if (buffer && size)
        *size = static_cast<uint32_t>(length);
    return buffer;
}

} // namespace

struct ResourceFiles::Pack {
    std::string path; // made path, as given
    std::string key;  // made path, upper-cased
    std::string password;
    std::unique_ptr<host::ZipReader> zip;
    // First entry of each upper-cased name, as a walk in directory order would find it.
    std::unordered_map<std::string, std::size_t> index;
    // Entries whose failure was logged, and whether a password failure was: a pack whose
    // password does not match fails every entry alike, which is said once.
    std::unordered_set<std::size_t> reported;
    bool passwordReported = false;

    // The first failure of an entry (or the first password failure of the pack) in a line
    // naming the pack and the entry; the loader's own line follows for every failure.
    void ReportFailure(std::size_t entry, host::ZipStatus status);
};

void ResourceFiles::Pack::ReportFailure(std::size_t at, host::ZipStatus status) {
    const std::string& entry = zip->Entries()[at].name;
    PelorinEngine::CLogWriter& log = PelorinEngine::CLogWriter::GetInstance();
    if (status == host::ZipStatus::WrongPassword) {
        if (passwordReported)
            return;
        passwordReported = true;
        log.Error("Pack " + path + ": entry " + entry +
                  " is not deciphered with the password the pack was attached with; its other entries fail alike");
        return;
    }
    if (!reported.insert(at).second)
        return;
    log.Error("Pack " + path + ": entry " + entry + " fails its check (" + host::ToString(status) + ")");
}

ResourceFiles::ResourceFiles() : appFolder_(host::ExecutableFolder("./")) {}

ResourceFiles::~ResourceFiles() = default;

const std::string& ResourceFiles::AppFolder() const {
    const std::string& override = AppFolderOverride();
    return override.empty() ? appFolder_ : override;
}

void ResourceFiles::SetAppFolderForTests(const std::string& folder) {
    AppFolderOverride() = folder;
    if (!folder.empty() && folder.back() != '/')
        AppFolderOverride() += '/';
}

std::string ResourceFiles::MakePath(const char* name) const {
    if (!name)
        return AppFolder();
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    // Folded first, so a leading '\' is a root here too.
    return PelorinEngine::PathInFolder(AppFolder(), path);
}

void* ResourceFiles::Load(const char* name, uint32_t* size) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (size)
        *size = 0;
    if (!name)
        return nullptr;
    bool opened = false;
    if (void* buffer = LoadFromDisk(host::ResolvePath(MakePath(name)), size, opened))
        return buffer;
    return opened ? nullptr : LoadFromPacks(name, size);
}

void* ResourceFiles::LoadFromPacks(const std::string& name, uint32_t* size) {
    const std::string key = host::EntryNameKey(name);
    for (auto pack = packs_.rbegin(); pack != packs_.rend(); ++pack) {
        const auto found = (*pack)->index.find(key);
        if (found == (*pack)->index.end())
            continue;
        // The first pack that holds the name decides, even when its entry is unreadable.
        const host::ZipReader& zip = *(*pack)->zip;
        const host::ZipEntry& entry = zip.Entries()[found->second];
        host::ZipStatus status = zip.Check(entry);
        if (status != host::ZipStatus::Ok) {
            (*pack)->ReportFailure(found->second, status);
            return nullptr;
        }
        void* buffer = AllocateResource(entry.uncompressedSize);
        if (!buffer)
            return nullptr;
        status = zip.ReadInto(entry, (*pack)->password, static_cast<uint8_t*>(buffer));
        if (status != host::ZipStatus::Ok) {
            std::free(buffer);
            (*pack)->ReportFailure(found->second, status);
            return nullptr;
        }
        if (size)
            *size = entry.uncompressedSize;
        return buffer;
    }
    return nullptr;
}

void ResourceFiles::Free(void* buffer) { std::free(buffer); }

bool ResourceFiles::AttachPack(const char* name, const char* password) {
    if (!name)
        return false;
    const std::string path = MakePath(name);
    auto pack = std::make_unique<Pack>();
    pack->key = host::AsciiUpper(path);
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& attached : packs_)
        if (attached->key == pack->key)
            return false;
    bool missing = false;
    std::string reason;
    pack->zip = host::ZipReader::Open(host::ResolvePath(path), missing, reason);
    if (!pack->zip) {
        // Resources found on disk still load; what the pack held will fail by name. A game may
        // well ship its data as loose files only, so a missing pack is no fault by itself.
        const std::string line = "Pack " + path + " can't be attached: " + reason;
        if (missing)
            PelorinEngine::CLogWriter::GetInstance().Info(line);
        else
            PelorinEngine::CLogWriter::GetInstance().Error(line);
        return false;
    }
    pack->path = path;
    pack->password = password ? password : "";
    const auto& entries = pack->zip->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        pack->index.emplace(host::EntryNameKey(entries[i].name), i);
    packs_.push_back(std::move(pack));
    return true;
}

void ResourceFiles::RemovePack(const char* name) {
    if (!name)
        return;
    const std::string key = host::AsciiUpper(MakePath(name));
    std::lock_guard<std::mutex> lock(mutex_);
    packs_.erase(std::remove_if(packs_.begin(), packs_.end(), [&](const auto& pack) { return pack->key == key; }),
                 packs_.end());
}

void ResourceFiles::RemoveAllPacks() {
    std::lock_guard<std::mutex> lock(mutex_);
    packs_.clear();
}

const char* ResourceFiles::EnumFiles(const char* wildcard) { return Enumerate(wildcard, false); }
const char* ResourceFiles::EnumFolders(const char* wildcard) { return Enumerate(wildcard, true); }

const char* ResourceFiles::Enumerate(const char* wildcard, bool folders) {
    if (wildcard) {
        search_.clear();
        searchAt_ = 0;
        const std::string path = MakePath(wildcard);
        const std::size_t slash = path.find_last_of('/');
        const std::string folder = path.substr(0, slash + 1);
        std::string pattern = path.substr(slash + 1);
        // "*.*" also matches names without a dot, as on Windows.
        if (pattern == "*.*")
            pattern = "*";
        if (!pattern.empty()) {
            for (host::FolderEntry& entry : host::ListFolder(host::ResolvePath(folder)))
                if (WildcardMatch(pattern, entry.name))
                    search_.push_back(std::move(entry));
        }
        std::sort(search_.begin(), search_.end(), [](const host::FolderEntry& a, const host::FolderEntry& b) {
            const std::string ua = host::AsciiUpper(a.name), ub = host::AsciiUpper(b.name);
            return ua != ub ? ua < ub : a.name < b.name;
        });
    }
    while (searchAt_ < search_.size()) {
        const host::FolderEntry& entry = search_[searchAt_++];
        if (entry.isFolder == folders) {
            found_ = entry.name;
            return found_.c_str();
        }
    }
    search_.clear();
    searchAt_ = 0;
    return nullptr;
}
