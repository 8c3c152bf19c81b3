#pragma once
// One player's saved progress: lists of texts under keys, the keys grouped under tags; read
// and written by the game scripts and stored as the "Data" element of an XML file.

#include "profiles/CGameStateRecord.h"

#include "foundation/XMLElement.h"

#include <map>
#include <memory>
#include <string>

namespace PelorinEngine {

class CGameState {
public:
    static constexpr const char* kDefaultTag = "Main";

    using Records = std::map<std::string, std::shared_ptr<CGameStateRecord>>;

    // Loads the file at the path; a file that cannot be read leaves the state empty.
    explicit CGameState(const std::string& path);
    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    // Appends the value to the key's list, making the tag and the key when missing.
    void AddState(const std::string& key, const std::string& value, const std::string& tag = kDefaultTag);
    // Makes the value the key's only one; a key holding other than one value is logged as
    // an error and then replaced all the same.
    void SetState(const std::string& key, const std::string& value, const std::string& tag = kDefaultTag);
    bool HasState(const std::string& key, const std::string& tag = kDefaultTag) const;
    // The key's live list, or null; never creates anything. A list removed from the state
    // stays usable by whoever holds it, detached.
    std::shared_ptr<CGameStateRecord> GetState(const std::string& key, const std::string& tag = kDefaultTag) const;
    // Removes the key; the tag is made (empty) when missing and stays.
    void RemoveState(const std::string& key, const std::string& tag = kDefaultTag);
    // Removes every value equal to the text, and the key once its list is empty.
    void RemoveStateValue(const std::string& key, const std::string& value, const std::string& tag = kDefaultTag);
    // An empty tag removes every tag; any other tag is emptied (and made when missing).
    void Clear(const std::string& tag);

    const std::string& GetPath() const { return path_; }

    // Appends the "Data" element as the root's last child.
    void WriteData(XMLElement& root) const;
    // Replaces the state with the file's "Data"; a file that cannot be read leaves the state
    // as it was and answers false. The stored path stays.
    bool Load(const std::string& path);
    // Writes "PlayerProfile" with the data and its checksum; the stored path stays.
    bool Save(const std::string& path) const;

private:
    const std::string path_;
    std::map<std::string, Records> tags_;
};

} // namespace PelorinEngine
