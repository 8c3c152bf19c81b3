#pragma once
// Counts live entities so that shutdown can report any that were never deleted.

#include <cstdint>

namespace PelorinEngine {

class CCountBase {
public:
    CCountBase();
    CCountBase(const CCountBase&);
    virtual ~CCountBase();
    CCountBase& operator=(const CCountBase&) = default;

    static std::int32_t GetLiveCount();
};

} // namespace PelorinEngine
