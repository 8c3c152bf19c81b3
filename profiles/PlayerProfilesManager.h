#pragma once
// The players of this installation: their list, the current player, loading everything at
// start-up with a CRC check of each file, and saving it back. A file that fails its check is
// set aside under a new name, never deleted.

#include "profiles/PlayerProfile.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PelorinEngine {

class IProfileHost;
class XMLDocument;

class PlayerProfilesManager {
public:
    using ProfileList = std::vector<std::shared_ptr<PlayerProfile>>;

    // Sets the script global "PlayerProfilesManager".
    PlayerProfilesManager();
    ~PlayerProfilesManager();
    PlayerProfilesManager(const PlayerProfilesManager&) = delete;
    PlayerProfilesManager& operator=(const PlayerProfilesManager&) = delete;

    // The game the options apply to and the folder the files live in; null: none (nothing
    // is applied, files go below the working folder).
    void SetHost(IProfileHost* host) { host_ = host; }

    // The list file, below the user-data folder ('\' separates folders).
    void SetListPath(const std::string& relativePath);
    const std::string& GetListPath() const { return listPath_; }

    bool LoadProfiles();
    // Every profile file, then the list. False when a file could not be written (each is
    // logged with the reason, once while it keeps failing alike); the files that were
    // written stay.
    bool SavePlayers();

    // False for a name a player has exactly, or one CheckPlayerName refuses.
    bool AddPlayer(const std::string& name);
    // Removes the player and its file; false when no player has exactly that name.
    bool DeletePlayer(const std::string& name);
    // The first player whose name matches ignoring ASCII case.
    std::shared_ptr<PlayerProfile> GetPlayer(const std::string& name) const;
    std::shared_ptr<PlayerProfile> GetCurrPlayer() const { return current_; }
    // Selects and applies the player; true when one of exactly that name was found.
    bool SetCurrPlayer(const std::string& name) { return SelectPlayer(name, false); }
    // An empty name leaves no current player; an unknown one changes nothing.
    bool SelectPlayer(const std::string& name, bool silent);

    ProfileList& GetPlayers() { return profiles_; }
    int GetProfilesCount() const { return static_cast<int>(profiles_.size()); }

    // The profile file of a player of that name.
    std::string ProfilePath(const std::string& name) const;

    // What went wrong in the last LoadProfiles; scripts read and write it.
    std::string last_players_load_result_;

private:
    std::shared_ptr<PlayerProfile> FindExactly(const std::string& name) const;
    void LoadListedProfiles(const XMLElement& list, std::string& currentName);
    // After the list was lost: the players whose own files are whole, in file-name order.
    void RecoverProfiles();
    // The profile at the path when its file passes its check.
    std::shared_ptr<PlayerProfile> LoadProfile(const std::string& name, const std::string& path, XMLDocument& file);
    void ApplyDefaults();
    std::string SavesFolder() const;
    // Logs the warning unless the file's last save failed for that same reason; a save
    // that succeeded (an empty reason) forgets it.
    void TellSaveResult(const std::string& path, const std::string& reason, const std::string& warning);

    ProfileList profiles_;
    // Deleted players stay alive while the game runs: scripts may still hold them.
    ProfileList deleted_;
    std::shared_ptr<PlayerProfile> current_;
    // Players whose files exist but could not be opened: still listed when saving.
    std::vector<std::string> unopened_;
    // A players file that could not be read nor set aside is not written over.
    bool keepListFile_ = false;
    std::string listPath_;
    IProfileHost* host_ = nullptr;
    // Path -> why its last save failed: the game saves often, and a folder that stays
    // read-only is told once, not at every save.
    std::map<std::string, std::string> saveFailures_;
};

// Made on first use, destroyed at process exit.
PlayerProfilesManager& GetPlayerProfilesManager();

// Whether the document's stored "CRC" differs from the checksum of its last root child
// named `checkedElement`; a document that did not parse counts as differing, one that could
// not be opened does not.
bool IsCrcMismatch(const XMLDocument& document, const std::string& checkedElement);

} // namespace PelorinEngine
