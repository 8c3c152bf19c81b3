#pragma once
// The shared count of the cache's holders; changed only by the counted handles.

#include <atomic>
#include <cstdint>

namespace PelorinEngine {

class CRefCounter {
public:
    CRefCounter() = default;
    virtual ~CRefCounter() = default;
    CRefCounter(const CRefCounter&) = delete;
    CRefCounter& operator=(const CRefCounter&) = delete;

    // Both answer the count after the change.
    int32_t IncrementRef() { return count_.fetch_add(1) + 1; }
    int32_t DecrementRef() { return count_.fetch_sub(1) - 1; }
    // Counts up only while the count is above 0: a count that reached 0 belongs to a
    // release already under way and must not come back.
    bool IncrementRefIfAlive() {
        int32_t current = count_.load();
        while (current > 0)
            if (count_.compare_exchange_weak(current, current + 1))
                return true;
        return false;
    }
    int32_t RefCount() const { return count_.load(); }

private:
    std::atomic<int32_t> count_{0};
};

} // namespace PelorinEngine
