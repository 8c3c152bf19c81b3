/*
 * Holds the values in a vector in the order they were added, and finds them by comparing whole
 * texts from the front.
 */
#include "profiles/CGameStateRecord.h"

#include <algorithm>

namespace PelorinEngine {

void CGameStateRecord::AddValue(const std::string& value) { values_.push_back(value); }

bool CGameStateRecord::HasValue(const std::string& value) const {
    return std::find(values_.begin(), values_.end(), value) != values_.end();
}

int CGameStateRecord::GetSize() const { return static_cast<int>(values_.size()); }

std::string CGameStateRecord::Get(int index) const {
    // With three values, 0 to 2 are answered from the list, while -1 and 3 give "".
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size())
        return std::string();
    return values_[static_cast<std::size_t>(index)];
}

void CGameStateRecord::RemoveValue(const std::string& value) {
    // The kept values move forward in their order, then the leftover tail is cut off.
    values_.erase(std::remove(values_.begin(), values_.end(), value), values_.end());
}

void CGameStateRecord::Clear() { values_.clear(); }

} // namespace PelorinEngine
