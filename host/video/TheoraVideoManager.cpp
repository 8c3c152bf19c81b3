/*
 * Creates clips and runs the worker threads that decode for them. The list holds weak pointers, so
 * the callers own the clips; each worker locks the live ones, offers each a band to convert or a
 * frame to decode, and waits on the shared signal when a pass found no work. Clips share that
 * signal, and its worker count tells them whether to decode on the caller's thread instead.
 */
#include "host/video/TheoraVideoManager.h"

#include "host/video/TheoraDecoder.h"
#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraWorkSignal.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace host {

namespace {

std::atomic<TheoraVideoManager*> g_instance{nullptr};
constexpr int kMaxWorkers = 64;
// Workers also look for work this often, whatever they were told.
constexpr std::chrono::milliseconds kIdleWait{50};

} // namespace

TheoraVideoManager::TheoraVideoManager(int workerThreads) : signal_(std::make_shared<TheoraWorkSignal>()) {
    TheoraVideoManager* none = nullptr;
    // Takes effect only while no instance is set, so a second manager leaves the first in place.
    g_instance.compare_exchange_strong(none, this);
    SetWorkerThreads(workerThreads);
}

TheoraVideoManager::~TheoraVideoManager() {
    StopWorkers(0);
    TheoraVideoManager* self = this;
    // Clears the instance only if it is this manager.
    g_instance.compare_exchange_strong(self, nullptr);
}

TheoraVideoManager* TheoraVideoManager::Instance() { return g_instance.load(); }

std::shared_ptr<TheoraVideoClip> TheoraVideoManager::CreateClip(std::unique_ptr<TheoraFileDataSource> source,
                                                                TheoraOutputMode mode, int precachedFrames,
                                                                bool powerOfTwoStride, std::string* error) {
    // Copied now because the source is moved into Open, and the error text needs the path
    // afterwards.
    const std::string path = source ? source->Path() : std::string();
    std::string reason;
    try {
        if (mode == TheoraOutputMode::BGRX) {
            if (std::unique_ptr<TheoraDecoder> decoder = TheoraDecoder::Open(std::move(source), reason)) {
                // The constructor is private and open to this class as a friend; make_shared could
                // not call it.
                std::shared_ptr<TheoraVideoClip> clip(
                    new TheoraVideoClip(std::move(decoder), precachedFrames, powerOfTwoStride, signal_));
                {
                    std::lock_guard<std::mutex> lock(clipsMutex_);
                    clips_.push_back(clip);
                }
                signal_->Notify();
                return clip;
            }
        } else {
            reason = "unsupported output mode " + std::to_string(static_cast<int>(mode));
        }
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (error)
        *error = "Can't open video file '" + path + "': " + reason;
    return nullptr;
}

void TheoraVideoManager::DestroyClip(std::shared_ptr<TheoraVideoClip>& clip) {
    if (!clip)
        return;
    {
        std::lock_guard<std::mutex> lock(clipsMutex_);
        clips_.erase(std::remove_if(clips_.begin(), clips_.end(),
                                    [&](const std::weak_ptr<TheoraVideoClip>& held) {
                                        // Neither ordering before the other means both share one
                                        // owner, which can be told without locking the weak
                                        // pointer.
                                        return !held.owner_before(clip) && !clip.owner_before(held);
                                    }),
                     clips_.end());
    }
    // Drops only the caller's reference; a worker with the clip in its pass keeps it alive until
    // that pass ends.
    clip.reset();
}

int TheoraVideoManager::WorkerThreads() const { return static_cast<int>(workers_.size()); }

void TheoraVideoManager::SetWorkerThreads(int count) {
    const size_t wanted = static_cast<size_t>(std::clamp(count, 0, kMaxWorkers));
    if (wanted < workers_.size())
        StopWorkers(wanted);
    while (workers_.size() < wanted) {
        // The flag lives on the heap because the thread keeps a reference to it while workers_ may
        // reallocate and move the Worker.
        Worker worker{std::thread(), std::make_unique<std::atomic<bool>>(false)};
        const std::atomic<bool>& stop = *worker.stop;
        worker.thread = std::thread([this, &stop] { Run(stop); });
        workers_.push_back(std::move(worker));
    }
    signal_->workers.store(static_cast<int>(workers_.size()));
}

void TheoraVideoManager::StopWorkers(size_t keep) {
    // All flags are set before the first join, so the threads wind down together and the wait is
    // not the sum of their last frames.
    for (size_t i = keep; i < workers_.size(); ++i)
        workers_[i].stop->store(true);
    signal_->Notify();
    for (size_t i = keep; i < workers_.size(); ++i)
        workers_[i].thread.join();
    // Only after the joins: destroying a joinable thread ends the program, and a running one still
    // reads its flag.
    workers_.resize(std::min(keep, workers_.size()));
    signal_->workers.store(static_cast<int>(workers_.size()));
}

void TheoraVideoManager::Run(const std::atomic<bool>& stop) {
    std::vector<std::shared_ptr<TheoraVideoClip>> pass;
    while (!stop.load()) {
        // Read before the search for work, so that a Notify during the pass can be told from those
        // already seen.
        const uint64_t seen = signal_->Generation();
        {
            std::lock_guard<std::mutex> lock(clipsMutex_);
            clips_.erase(std::remove_if(clips_.begin(), clips_.end(),
                                        [](const std::weak_ptr<TheoraVideoClip>& held) { return held.expired(); }),
                         clips_.end());
            const size_t count = clips_.size();
            // Strong references let the list be unlocked before the long work. The starting clip
            // rotates: with three clips and nextClip_ at 1 the order is 1, 2, 0, and the next pass
            // starts at 2.
            for (size_t i = 0; i < count; ++i)
                if (auto clip = clips_[(nextClip_ + i) % count].lock())
                    pass.push_back(std::move(clip));
            nextClip_ = count ? (nextClip_ + 1) % count : 0;
        }
        bool worked = false;
        // Each clip gets one band or one decode step per pass, so a clip with much to do does not
        // hold up the others.
        for (const auto& clip : pass) {
            if (stop.load())
                break;
            // Finishing a frame another worker has decoded comes before starting one.
            worked = clip->HelpConvert() || clip->DecodeStep() || worked;
        }
        // A clip released by its owner meanwhile is freed here, after its frame.
        pass.clear();
        if (!worked)
            signal_->WaitFor(seen, kIdleWait);
    }
}

} // namespace host
