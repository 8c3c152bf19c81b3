/*
 * Loads the players at start-up, switches between them, adds and deletes them, and writes them
 * back. LoadProfiles checks the list file and sends its entries through LoadProfile, or rebuilds
 * the list from the save folder when it is damaged; SelectPlayer then pushes the chosen player's
 * options to the host. SavePlayers writes the profiles first and the list last. Loading leaves
 * unopened_ and keepListFile_ behind for saving, so that files it could not open or move are not
 * lost. The host has to be set before the list path, and the list path before loading.
 */
#include "profiles/PlayerProfilesManager.h"

#include "foundation/LogWriter.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelpers.h"
#include "foundation/XMLDocument.h"
#include "profiles/IProfileHost.h"
#include "profiles/ProfileChecksum.h"
#include "profiles/ProfileNames.h"
#include "profiles/SetAside.h"
#include "host/fs/PathResolver.h"
#include "script/ScriptManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace PelorinEngine {
namespace {

// A 4:3 screen has a ratio of about 1.333 and stays below this limit, while 16:10 with 1.6 is
// above it and counts as wide.
constexpr float kWideAspect = 1.34f;
constexpr float kDefaultVolume = 0.5f;
constexpr int kDrawnCursor = 1;
constexpr int kHardwareCursor = 3;

// The cast to unsigned char matters: UTF-8 bytes from 0x80 up can be negative as char, and
// std::tolower is undefined for such values.
std::string AsciiLowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// symlink_status does not follow links, so a link whose target is gone still counts as existing
// and is not taken for a free name.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

constexpr const char* kProfileSuffix = "_profile.xml";

// Why the file failed, for the log.
std::string Damage(const XMLDocument& document) {
    // Error id 0 means the document parsed, so the checksum is the only thing that can have
    // failed.
    return document.GetErrorId() == 0 ? "fails its CRC check" : "could not be read (" + document.GetErrorText() + ")";
}

} // namespace

// Error id 2, a file that could not be opened, is let through here, so callers have to test for it
// themselves. When both the CRC and the checked element are missing the answer is false: stored
// stays -1 and ProfileChecksum gives -1 for no element.
bool IsCrcMismatch(const XMLDocument& document, const std::string& checkedElement) {
    const int error = document.GetErrorId();
    if (error != 0 && error != 2)
        return true;
    const XMLElement& root = *document.GetRoot();
    int32_t stored = -1;
    if (const auto crc = FirstChildNamed(root, "CRC")) {
        // A CRC element whose text gives no number is a mismatch; it does not fall back to the -1
        // of a missing one.
        const std::optional<int32_t> value = ReadLeadingInt32(crc->text);
        if (!value)
            return true;
        stored = *value;
    }
    return stored != ProfileChecksum(LastChildNamed(root, checkedElement).get());
}

// The registrations come first because luabind can only turn `this` into a script object once the
// class is known to the script state.
PlayerProfilesManager::PlayerProfilesManager() {
    RunPendingScriptRegistrations();
    SetScriptGlobal("PlayerProfilesManager", this);
}

PlayerProfilesManager::~PlayerProfilesManager() {
    // Scripts that run after this (collectors at the state's close) find no manager.
    SetScriptGlobal("PlayerProfilesManager", luabind::object());
}

// The user-data folder is read once here, so a host set later does not move the list file, while
// SavesFolder asks the host at each call. The folder is joined without a separator and has to
// bring its own trailing slash.
void PlayerProfilesManager::SetListPath(const std::string& relativePath) {
    // Found as the files on disk are named, so every file operation meets the file that
    // loading reads.
    listPath_ = host::ResolvePath((host_ ? host_->GetUserDataFolder() : std::string()) + WithSlashes(relativePath));
}

std::string PlayerProfilesManager::SavesFolder() const {
    return (host_ ? host_->GetUserDataFolder() : std::string()) + "Saves/";
}

// The player "Ann" gets "Saves/%41nn_profile.xml" below the user-data folder, since the capital
// letter is escaped.
std::string PlayerProfilesManager::ProfilePath(const std::string& name) const {
    return host::ResolvePath(SavesFolder() + EscapedFileStem(name) + kProfileSuffix);
}

// The return value is true on every path; what went wrong is told through
// last_players_load_result_ and the log.
bool PlayerProfilesManager::LoadProfiles() {
    last_players_load_result_.clear();
    // A second start in one process (tests do that) begins from no players as the first.
    deleted_.insert(deleted_.end(), profiles_.begin(), profiles_.end());
    profiles_.clear();
    current_.reset();
    unopened_.clear();
    keepListFile_ = false;
    XMLDocument list("ProfilesMain");
    list.Load(listPath_);
    std::string currentName;
    // Error 2 alone does not tell a first start from a locked file. With no file there, the player
    // list simply stays empty without a warning; with one there, saving must not replace it.
    if (list.GetErrorId() == 2 && Exists(listPath_)) {
        keepListFile_ = true;
        CLogWriter::GetInstance().Warning("The players file \"" + listPath_ + "\" could not be opened; it is kept as it is");
    } else if (list.GetErrorId() != 2) {
        if (IsCrcMismatch(list, "ProfilesList")) {
            last_players_load_result_ = "profiles list corrupted";
            // An empty result means the damaged file is still in its place, so SavePlayers has to
            // leave it alone.
            keepListFile_ = SetFileAside("The players file", listPath_, Damage(list)).empty();
            RecoverProfiles();
        } else if (const auto entries = LastChildNamed(*list.GetRoot(), "ProfilesList")) {
            LoadListedProfiles(*entries, currentName);
        } else {
            last_players_load_result_ = "profiles list corrupted";
            CLogWriter::GetInstance().Warning("The players file \"" + listPath_ + "\" lists no players");
        }
    }
    // Selection waits until all entries are loaded, because SelectPlayer searches profiles_ and
    // the current player's entry stands before the profiles in the file. After a recovery the name
    // is empty and nobody is selected.
    if (!currentName.empty())
        SelectPlayer(currentName, true);
    if (!current_)
        ApplyDefaults();
    return true;
}

// One bad entry does not stop the others. `corrupted` can drop the current name only if
// CurrentProfile was read before that entry, which is the order SavePlayers writes. With several
// bad profiles the load result names the last one.
void PlayerProfilesManager::LoadListedProfiles(const XMLElement& list, std::string& currentName) {
    for (const auto& entry : list.children) {
        const auto key = entry->FindAttribute("Key");
        if (!key)
            continue;
        const std::string& name = key->value;
        if (entry->name == "CurrentProfile") {
            currentName = name;
            continue;
        }
        if (entry->name != "Profile")
            continue;
        const auto corrupted = [&](const std::string& why) {
            if (currentName == name)
                currentName.clear();
            last_players_load_result_ = "profile corrupted:" + name;
            if (!why.empty())
                CLogWriter::GetInstance().Warning("The profile of player \"" + name + "\" " + why);
        };
        if (const std::string refused = CheckPlayerName(name); !refused.empty()) {
            corrupted("is not loaded: " + refused);
            continue;
        }
        const std::string path = ProfilePath(name);
        XMLDocument file("PlayerProfile");
        if (auto profile = LoadProfile(name, path, file)) {
            profiles_.push_back(std::move(profile));
        } else if (file.GetErrorId() == 2) {
            // Missing, or not readable now: left as it is, and listed again when saving.
            corrupted("could not be opened (\"" + path + "\")");
            // A file that is there but cannot be opened keeps its place in the list at the next
            // save; a player whose file is gone drops out of it.
            if (Exists(path))
                unopened_.push_back(name);
        } else {
            corrupted("");  // told as it is set aside
            SetFileAside("The profile of player \"" + name + "\",", path, Damage(file));
        }
    }
}

// `file` is also an output: after a null result the caller reads its error id to tell a file that
// could not be opened from a damaged one. Only Data is covered by the check, so changed options do
// not make a profile fail.
std::shared_ptr<PlayerProfile> PlayerProfilesManager::LoadProfile(const std::string& name, const std::string& path,
                                                                  XMLDocument& file) {
    file.Load(path);
    if (file.GetErrorId() == 2 || IsCrcMismatch(file, "Data"))
        return nullptr;
    auto profile = std::make_shared<PlayerProfile>(name, path);
    profile->LoadOptions(path);
    return profile;
}

// Damaged profiles met here are skipped and stay where they are; they are neither set aside nor
// reported.
void PlayerProfilesManager::RecoverProfiles() {
    std::vector<std::string> stems;
    std::error_code error;
    // With the error_code overloads a missing save folder throws nothing: the loop does not run
    // and no player is recovered.
    for (std::filesystem::directory_iterator it(SavesFolder(), error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        // The minimum keeps the subtraction from wrapping for names shorter than the 12-character
        // suffix. "%41nn_profile.xml" has 17 characters, so the suffix starts at 5 and the stem is
        // "%41nn". Files set aside end in their ".bad-" stamp and do not match.
        const std::size_t suffix = file.size() - std::min(file.size(), std::string(kProfileSuffix).size());
        if (file.compare(suffix, std::string::npos, kProfileSuffix) == 0 && it->is_regular_file(error))
            stems.push_back(file.substr(0, suffix));
    }
    // Directory order is unspecified; sorting makes the recovered list come out the same each
    // time.
    std::sort(stems.begin(), stems.end());
    for (const std::string& stem : stems) {
        const std::string name = NameOfFileStem(stem);
        // A stem that no name produces is skipped, so ProfilePath(name) below leads back to the
        // stem that was found.
        if (name.empty() || !CheckPlayerName(name).empty())
            continue;
        XMLDocument file("PlayerProfile");
        if (auto profile = LoadProfile(name, ProfilePath(name), file)) {
            CLogWriter::GetInstance().Warning("The player \"" + name + "\" is found again in \"" + profile->GetPath() + "\"");
            profiles_.push_back(std::move(profile));
        }
    }
}

void PlayerProfilesManager::ApplyDefaults() {
    if (!host_)
        return;
    host_->SetVolumes(kDefaultVolume, kDefaultVolume, kDefaultVolume);
    host_->SetFullScreenMode(true, false);
    host_->SetWideScreen(host_->GetDesktopAspectRatio() > kWideAspect);
}

// The lookup is exact, and a failed one returns before current_ or the host is touched. Without a
// host the player still becomes current, but nothing is applied.
bool PlayerProfilesManager::SelectPlayer(const std::string& name, bool silent) {
    if (name.empty()) {
        current_.reset();
        return false;
    }
    const std::shared_ptr<PlayerProfile> profile = FindExactly(name);
    if (!profile)
        return false;
    current_ = profile;
    if (host_) {
        host_->SetVolumes(profile->VolumeMusic, profile->VolumeSfx, profile->VolumeVoice);
        host_->SetFullScreenMode(profile->FullScreenMode, silent);
        host_->SetWideScreen(profile->WideScreenMode && host_->GetDesktopAspectRatio() > kWideAspect);
        host_->SetCursorMode(profile->CustomCursorMode ? kDrawnCursor : kHardwareCursor);
        // The profile takes over what the host reports after the change, not what was asked for,
        // and the next save stores that. A wide-screen wish on a 4:3 screen, for example, turns
        // false once the host reports no wide screen.
        profile->FullScreenMode = !host_->IsWindowed();
        profile->WideScreenMode = host_->IsWideScreen();
    }
    return true;
}

// A failed profile does not stop the rest: each one is tried, and the result is true only if all
// files were written. Both elements are put into the document empty and filled through the shared
// pointers afterwards.
bool PlayerProfilesManager::SavePlayers() {
    XMLDocument list("ProfilesMain");
    auto entries = std::make_shared<XMLElement>("ProfilesList");
    auto crc = std::make_shared<XMLElement>("CRC");
    list.GetRoot()->AddChild(entries);
    list.GetRoot()->AddChild(crc);
    if (current_) {
        auto entry = std::make_shared<XMLElement>("CurrentProfile");
        entry->AddAttribute("Key", current_->GetName());
        entries->AddChild(std::move(entry));
    }
    const std::string version = host_ ? host_->GetVersionText() : std::string();
    // The time is taken once, so all profiles of one save carry the same date.
    std::tm now{};
    if (host_) {
        now = host_->LocalTimeNow();
    } else {
        const std::time_t seconds = std::time(nullptr);
        localtime_r(&seconds, &now);
    }
    bool allWritten = true;
    for (const std::string& name : unopened_) {
        // A player added under this name since loading is listed by the loop below, so the name
        // must not be entered twice.
        if (FindExactly(name))
            continue;
        auto entry = std::make_shared<XMLElement>("Profile");
        entry->AddAttribute("Key", name);
        entries->AddChild(std::move(entry));
    }
    for (const auto& profile : profiles_) {
        auto entry = std::make_shared<XMLElement>("Profile");
        entry->AddAttribute("Key", profile->GetName());
        entries->AddChild(std::move(entry));
        std::string reason;
        const bool saved = profile->Save(version, now, &reason);
        TellSaveResult(profile->GetPath(), saved ? std::string() : reason,
                       "The profile of player \"" + profile->GetName() + "\" could not be saved to \"" +
                           profile->GetPath() + "\": " + reason);
        allWritten = allWritten && saved;
    }
    // The checksum covers the text of the whole list, so it can only be taken after the last entry
    // is added.
    crc->text = ChecksumText(ProfileChecksum(entries.get()));
    if (keepListFile_) {
        // The fixed reason "kept" makes TellSaveResult log this once and stay quiet at later
        // saves.
        TellSaveResult(listPath_, "kept", "The players file \"" + listPath_ + "\" is kept as it is and not saved");
        allWritten = false;
    } else {
        std::string reason;
        const bool saved = list.Save(listPath_, &reason);
        TellSaveResult(listPath_, saved ? std::string() : reason,
                       "The players file could not be saved to \"" + listPath_ + "\": " + reason);
        allWritten = allWritten && saved;
    }
    return allWritten;
}

// A file failing twice for the same reason is logged once; a different reason, or the same one
// after a successful save, is logged again.
void PlayerProfilesManager::TellSaveResult(const std::string& path, const std::string& reason,
                                           const std::string& warning) {
    if (reason.empty()) {
        saveFailures_.erase(path);
        return;
    }
    const auto told = saveFailures_.find(path);
    if (told != saveFailures_.end() && told->second == reason)
        return;
    saveFailures_[path] = reason;
    CLogWriter::GetInstance().Warning(warning);
}

// The duplicate test is exact, so "Ann" and "ann" can both exist. The new player is neither made
// current nor written to disk until SavePlayers runs.
bool PlayerProfilesManager::AddPlayer(const std::string& name) {
    if (const std::string refused = CheckPlayerName(name); !refused.empty()) {
        CLogWriter::GetInstance().Warning("Player name refused: " + refused);
        return false;
    }
    if (FindExactly(name))
        return false;
    const std::string path = ProfilePath(name);
    // No loaded player has this name, so a file found here holds somebody's earlier progress,
    // perhaps that of an entry in unopened_. The next save would overwrite it; if it cannot be
    // moved, the player is not added.
    if (Exists(path) && SetFileAside("The profile file", path, "is in the way of the new player \"" + name + "\"").empty())
        return false;
    auto profile = std::make_shared<PlayerProfile>(name, path);
    // A new player starts with the screen and cursor settings now in use; the volumes keep the
    // defaults of the class.
    if (host_) {
        profile->FullScreenMode = !host_->IsWindowed();
        profile->WideScreenMode = host_->IsWideScreen();
        profile->CustomCursorMode = host_->GetCursorMode() == kDrawnCursor;
    }
    profiles_.push_back(std::move(profile));
    return true;
}

bool PlayerProfilesManager::DeletePlayer(const std::string& name) {
    const auto found = std::find_if(profiles_.begin(), profiles_.end(),
                                    [&](const auto& profile) { return profile->GetName() == name; });
    if (found == profiles_.end())
        return false;
    // The pointer is copied before erase makes `found` invalid, and it is still needed for the
    // path below.
    const std::shared_ptr<PlayerProfile> removed = *found;
    profiles_.erase(found);
    deleted_.push_back(removed);
    std::error_code error;
    // Removing a file that does not exist is no error, so a player who was never saved goes
    // without a warning. If removal fails, the player is still gone from the list.
    std::filesystem::remove(removed->GetPath(), error);
    if (error)
        CLogWriter::GetInstance().Warning("The profile file \"" + removed->GetPath() + "\" could not be removed: " +
                                          error.message());
    // The player is already erased, so front() is one of those left. After the last one the empty
    // name clears current_.
    if (current_ && current_->GetName() == name)
        SelectPlayer(profiles_.empty() ? std::string() : profiles_.front()->GetName(), false);
    return true;
}

// The first match in list order wins: with "Ann" before "ann" in the list, asking for "ann"
// returns "Ann".
std::shared_ptr<PlayerProfile> PlayerProfilesManager::GetPlayer(const std::string& name) const {
    const std::string wanted = AsciiLowerCase(name);
    for (const auto& profile : profiles_)
        if (AsciiLowerCase(profile->GetName()) == wanted)
            return profile;
    return nullptr;
}

std::shared_ptr<PlayerProfile> PlayerProfilesManager::FindExactly(const std::string& name) const {
    for (const auto& profile : profiles_)
        if (profile->GetName() == name)
            return profile;
    return nullptr;
}

PlayerProfilesManager& GetPlayerProfilesManager() { return CSingleton<PlayerProfilesManager>::GetInstance(); }

} // namespace PelorinEngine
