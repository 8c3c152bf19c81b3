#pragma once
// Creates video clips and decodes them ahead on its worker threads. One manager serves the
// whole process: the first one constructed is Instance() until it is destroyed, which joins
// its workers; clips that outlive it go on decoding on their caller's thread.

#include "host/video/TheoraVideoClip.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {

class TheoraFileDataSource;
struct TheoraWorkSignal;

class TheoraVideoManager {
public:
    // 0 workers: every clip decodes on its caller's thread, inside NextFrame,
    // UpdateToNextFrame and IsDone, which makes runs deterministic.
    explicit TheoraVideoManager(int workerThreads);
    ~TheoraVideoManager();
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

    static TheoraVideoManager* Instance();

    // Null, never an exception, when the source is no playable Theora video; `error` then
    // tells which file and why, for the caller's log.
    std::shared_ptr<TheoraVideoClip> CreateClip(std::unique_ptr<TheoraFileDataSource> source,
                                                TheoraOutputMode mode = TheoraOutputMode::BGRX,
                                                int precachedFrames = 8, bool powerOfTwoStride = false,
                                                std::string* error = nullptr);
    // Stops decoding for the clip and releases the caller's reference; a worker still busy
    // with it finishes its frame and lets go.
    void DestroyClip(std::shared_ptr<TheoraVideoClip>& clip);

    int WorkerThreads() const;
    // Applies to every clip; shrinking joins the workers that go (each ends after its frame).
    void SetWorkerThreads(int count);

private:
    struct Worker {
        std::thread thread;
        std::unique_ptr<std::atomic<bool>> stop;
    };
    void Run(const std::atomic<bool>& stop);
    void StopWorkers(size_t keep);

    const std::shared_ptr<TheoraWorkSignal> signal_;
    std::mutex clipsMutex_;
    std::vector<std::weak_ptr<TheoraVideoClip>> clips_;
    size_t nextClip_ = 0;  // where the next pass over the clips starts, so all get turns
    std::vector<Worker> workers_;  // changed only by the owner's thread
};

} // namespace host
