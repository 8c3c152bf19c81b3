#pragma once
#include <map>
#include <string>

namespace PelorinEngine {

// The texts the player reads, by key. The built-in texts make start-up messages work
// before any string file is loaded; a missing key answers a visible marker.
class CStringTable {
public:
    static CStringTable& GetInstance();

    // Adds each built-in text whose key is not defined yet.
    void AddDefaults();
    void SetString(const std::string& key, const std::string& text);
    bool HasString(const std::string& key) const;
    // The text, or "# NO STR #" followed by the key.
    std::string GetString(const std::string& key) const;

private:
    std::map<std::string, std::string> strings_;
};

} // namespace PelorinEngine
