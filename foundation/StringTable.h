#pragma once
// The texts the player reads, by key, loaded from a string file, with built-in texts for
// start-up messages.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace PelorinEngine {

// A string file once loaded. The file reader lives in the platform; the table only needs
// lookup and addition, so the dependency points from the platform to here.
class ILoadedStringTable {
public:
    virtual ~ILoadedStringTable() = default;
    // The newest entry of exactly that name, or null.
    virtual const char* GetString(const char* name) const = 0;
    // A new entry that shadows older ones of the same name.
    virtual void AddString(const char* name, const char* text) = 0;
};

// The texts the player reads, by key. The built-in texts make start-up messages work
// before any string file is loaded; a missing key answers a visible marker. Until Load the
// texts live in a map; after it, only in the loaded table.
class CStringTable {
public:
    using TableLoader = std::function<std::shared_ptr<ILoadedStringTable>(const std::string& path)>;

    static CStringTable& GetInstance();

    // A separate table (tests, tools); the engine uses GetInstance.
    CStringTable() = default;
    CStringTable(const CStringTable&) = delete;
    CStringTable& operator=(const CStringTable&) = delete;

    // How Load reads a file; the engine installs the platform's reader.
    void SetLoader(TableLoader loader);

    // Empties the map, drops the current table, loads the file and adds the built-in texts.
    // Without a loader (or when it gives nothing) the table stays empty apart from those.
    void Load(const std::string& path);

    // Adds each built-in text whose key is not defined yet.
    void AddDefaults();
    void SetString(const std::string& key, const std::string& text);
    bool HasString(const std::string& key) const;
    // The text, or "# NO STR #" followed by the key.
    std::string GetString(const std::string& key) const;

private:
    std::map<std::string, std::string> strings_;
    std::shared_ptr<ILoadedStringTable> table_;
    TableLoader loader_;
};

} // namespace PelorinEngine
