#pragma once
// One key's values in a player's game state.

#include <string>
#include <vector>

namespace PelorinEngine {

// An ordered list of texts; the same text may appear more than once.
class CGameStateRecord {
public:
    void AddValue(const std::string& value);
    bool HasValue(const std::string& value) const;
    int GetSize() const;
    // The value at the index; "" for an index outside the list, which scripts pass freely.
    std::string Get(int index) const;

    // Removes every value equal to the text.
    void RemoveValue(const std::string& value);
    void Clear();

private:
    std::vector<std::string> values_;
};

} // namespace PelorinEngine
