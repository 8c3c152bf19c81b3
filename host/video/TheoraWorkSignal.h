#pragma once
// What a manager's workers and its clips share: the count of workers (0 makes clips decode
// on the caller's thread) and a wake-up for workers when a clip wants frames. Clips keep it
// alive, so a clip can outlive its manager.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace host {

struct TheoraWorkSignal {
    std::atomic<int> workers{0};

    void Notify() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++generation_;
        }
        changed_.notify_all();
    }
    uint64_t Generation() {
        std::lock_guard<std::mutex> lock(mutex_);
        return generation_;
    }
    // Returns when Notify has been called since `seen` was read, or after `timeout`.
    void WaitFor(uint64_t seen, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return generation_ != seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t generation_ = 0;
};

} // namespace host
