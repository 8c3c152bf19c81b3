/*
 * Keeps a player's progress as a map of tags, each a map of keys to shared value lists, and turns
 * it into XML and back. Changes go through the live lists, so a caller holding one sees later
 * additions to its key. Saving writes one element per value, and loading feeds these elements back
 * through AddState, which rebuilds the lists in their order.
 */
#include "profiles/CGameState.h"

#include "foundation/LogWriter.h"
#include "foundation/XMLDocument.h"
#include "profiles/ProfileChecksum.h"

namespace PelorinEngine {

CGameState::CGameState(const std::string& path) : path_(path) { Load(path); }

void CGameState::AddState(const std::string& key, const std::string& value, const std::string& tag) {
    // Indexing makes a missing tag and leaves a null pointer under a missing key, which the next
    // step fills.
    auto& record = tags_[tag][key];
    if (!record)
        record = std::make_shared<CGameStateRecord>();
    record->AddValue(value);
}

void CGameState::SetState(const std::string& key, const std::string& value, const std::string& tag) {
    const std::shared_ptr<CGameStateRecord> record = GetState(key, tag);
    if (!record) {
        AddState(key, value, tag);
        return;
    }
    if (record->GetSize() != 1)
        CLogWriter::GetInstance().Error("Assertion failed: (rec.GetSize() == 1)");
    // Changed in place, so that a list a script holds shows the new value.
    record->Clear();
    record->AddValue(value);
}

bool CGameState::HasState(const std::string& key, const std::string& tag) const { return GetState(key, tag) != nullptr; }

std::shared_ptr<CGameStateRecord> CGameState::GetState(const std::string& key, const std::string& tag) const {
    const auto records = tags_.find(tag);
    if (records == tags_.end())
        return nullptr;
    const auto record = records->second.find(key);
    return record == records->second.end() ? nullptr : record->second;
}

void CGameState::RemoveState(const std::string& key, const std::string& tag) { tags_[tag].erase(key); }

void CGameState::RemoveStateValue(const std::string& key, const std::string& value, const std::string& tag) {
    const std::shared_ptr<CGameStateRecord> record = GetState(key, tag);
    if (!record)
        return;
    record->RemoveValue(value);
    // With "a", "b", "a" stored, removing "a" leaves one value and the key stays; removing "b"
    // then empties the list and the key goes. A holder of the list sees the removal either way.
    if (record->GetSize() == 0)
        RemoveState(key, tag);
}

void CGameState::Clear(const std::string& tag) {
    if (tag.empty())
        tags_.clear();
    else
        tags_[tag].clear();
}

void CGameState::WriteData(XMLElement& root) const {
    auto data = std::make_shared<XMLElement>("Data");
    for (const auto& [tag, records] : tags_) {
        auto group = std::make_shared<XMLElement>("GameStates");
        group->AddAttribute("Key", tag);
        for (const auto& [key, record] : records) {
            // A key holding "a" and "b" gives two entries with the same Key, in list order. A tag
            // without keys still gives an empty group.
            for (int i = 0; i < record->GetSize(); ++i) {
                auto entry = std::make_shared<XMLElement>("GameState");
                entry->AddAttribute("Key", key);
                entry->AddAttribute("Value", record->Get(i));
                group->AddChild(std::move(entry));
            }
        }
        data->AddChild(std::move(group));
    }
    root.AddChild(std::move(data));
}

bool CGameState::Load(const std::string& path) {
    XMLDocument document("PlayerProfile");
    if (!document.Load(path))
        return false;
    // Cleared only once the file has been read, so a failed load loses nothing. A readable file
    // without "Data" leaves the state empty.
    tags_.clear();
    if (const auto data = FirstChildNamed(*document.GetRoot(), "Data")) {
        for (const auto& group : data->children) {
            const auto tag = group->FindAttribute("Key");
            if (!tag)
                continue;
            for (const auto& entry : group->children) {
                const auto key = entry->FindAttribute("Key");
                const auto value = entry->FindAttribute("Value");
                // Entries with a repeated key append to one list, which restores its order.
                if (key && value)
                    AddState(key->value, value->value, tag->value);
            }
        }
    }
    return true;
}

bool CGameState::Save(const std::string& path) const {
    XMLDocument document("PlayerProfile");
    XMLElement& root = *document.GetRoot();
    WriteData(root);
    auto crc = std::make_shared<XMLElement>("CRC");
    // The last child is the "Data" element WriteData has just appended, so the checksum must be
    // taken before the "CRC" element joins the root.
    crc->text = ChecksumText(ProfileChecksum(root.children.back().get()));
    root.AddChild(std::move(crc));
    return document.Save(path);
}

} // namespace PelorinEngine
