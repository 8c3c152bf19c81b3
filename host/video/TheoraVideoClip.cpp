/*
 * Plays one clip from two sides: DecodeStep fills a buffer from free_ and appends it to queue_,
 * while the caller's thread moves time_ and takes or drops frames at the front. mutex_ guards the
 * queue, clock and seek state but is released while decoding, when decoding_ keeps a second thread
 * off the decoder. Seek only records a request; the next DecodeStep carries it out and discards a
 * frame whose request has been overtaken. Without workers, the calls that look at the queue for
 * frames run DecodeStep themselves first.
 */
#include "host/video/TheoraVideoClip.h"

#include "host/video/TheoraDecoder.h"
#include "host/video/TheoraVideoFrame.h"
#include "host/video/TheoraWorkSignal.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

int RowStride(int width, bool powerOfTwo) {
    int pixels = width;
    if (powerOfTwo) {
        // Doubles up to the first power of two not below the width: 640 gives 1024 pixels, a
        // stride of 4096 bytes, while 512 stays 512.
        pixels = 1;
        while (pixels < width)
            pixels <<= 1;
    }
    return pixels * 4;
}

// Float steps of the clock that should land on a frame's time must not miss it by a rounding.
constexpr double kDueTolerance = 1e-3;

// A script's count goes straight in here; each frame of a large clip is megabytes.
constexpr int kMaxPrecached = 64;

int PrecachedCount(int count) { return std::clamp(count, 1, kMaxPrecached); }

// Pixels of a conversion band: small pictures are not worth sharing out.
constexpr int kBandPixels = 65536;

} // namespace

// The initialisers read decoder_, width_ and frameCount_, so the header must keep declaring these
// before the members computed from them.
TheoraVideoClip::TheoraVideoClip(std::unique_ptr<TheoraDecoder> decoder, int precachedFrames,
                                 bool powerOfTwoStride, std::shared_ptr<TheoraWorkSignal> signal)
    : signal_(std::move(signal)),
      decoder_(std::move(decoder)),
      width_(decoder_->Width()),
      height_(decoder_->Height()),
      stride_(RowStride(width_, powerOfTwoStride)),
      frameCount_(decoder_->FrameCount()),
      fps_(static_cast<float>(decoder_->Fps())),
      duration_(static_cast<float>(static_cast<double>(frameCount_) / decoder_->Fps())),
      precached_(PrecachedCount(precachedFrames)) {
    queue_.reserve(static_cast<size_t>(precached_) + 1);
    free_.reserve(static_cast<size_t>(precached_) + 1);
}

// Defined here because the header only forward-declares the decoder and frame types, which
// unique_ptr needs complete to delete.
TheoraVideoClip::~TheoraVideoClip() = default;

float TheoraVideoClip::TimePosition() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return time_;
}

float TheoraVideoClip::PlaybackSpeed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return speed_;
}

void TheoraVideoClip::SetPlaybackSpeed(float speed) {
    std::lock_guard<std::mutex> lock(mutex_);
    speed_ = speed > 0.0f ? speed : 0.0f;
}

int TheoraVideoClip::PrecachedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return precached_;
}

void TheoraVideoClip::SetPrecachedFrames(int count) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        precached_ = PrecachedCount(count);
        // Frames already decoded stay queued; spare buffers beyond the new need go.
        while (!free_.empty() && queue_.size() + free_.size() > static_cast<size_t>(precached_) + 1)
            free_.pop_back();
    }
    // A higher count may have made room in a queue the workers had found full.
    signal_->Notify();
}

int TheoraVideoClip::QueuedFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(queue_.size());
}

void TheoraVideoClip::Play() {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = false;
}

void TheoraVideoClip::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    paused_ = true;
}

bool TheoraVideoClip::IsPaused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paused_;
}

void TheoraVideoClip::Restart() { Seek(0.0f); }

void TheoraVideoClip::Seek(float seconds) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const float time = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, duration_);
        // The tolerance keeps a rounded-down float on its frame: at 10 fps, 0.7f gives 6.9999999,
        // which still yields frame 7. The upper clamp matters at the very end: 4 s of a 100-frame
        // clip at 25 fps gives 100, cut to 99.
        const auto target = std::clamp<int64_t>(
            static_cast<int64_t>(std::floor(static_cast<double>(time) * fps_ + kDueTolerance)), 0,
            frameCount_ - 1);
        // Set before the repeat check, since two different times can fall on the same frame.
        time_ = time;
        // Repeated seeks to one frame (a caller polling for it) must not start over each time.
        const bool sameTarget = target == seekTarget_ &&
            (seekPending_ || (!queue_.empty() && queue_.front()->FrameNumber() == target));
        if (sameTarget)
            return;
        while (!queue_.empty())
            RecycleFrontLocked();
        seekTarget_ = target;
        // A DecodeStep running right now compares this count when it finishes and throws its frame
        // away.
        ++seekRequest_;
        seekPending_ = true;
        ended_ = false;
        damage_.reset();
        lastQueuedFrame_ = -1;
    }
    signal_->Notify();
}

void TheoraVideoClip::Update(float seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    const float step = seconds * speed_;
    // The negated test also refuses a NaN step, and a negative one cannot turn the clock back.
    if (paused_ || !(step > 0.0f))
        return;
    time_ = std::min(time_ + step, duration_);
}

bool TheoraVideoClip::IsDueLocked(const TheoraVideoFrame& frame) const {
    return static_cast<double>(frame.FrameNumber()) <= static_cast<double>(time_) * fps_ + kDueTolerance;
}

TheoraVideoFrame* TheoraVideoClip::NextFrame() {
    DecodeAheadWithoutWorkers();
    bool dropped = false;
    TheoraVideoFrame* due = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The second frame is tested, so the last one queued is kept however late it is. With
        // frames 1 to 4 queued at 25 fps and time 0.12, frames 1 and 2 are dropped and 3 is
        // returned.
        while (queue_.size() >= 2 && IsDueLocked(*queue_[1])) {
            RecycleFrontLocked();
            dropped = true;
        }
        // The queue keeps ownership. Workers only append, and a growing vector moves the pointers,
        // not the frames, so the returned address holds.
        if (!queue_.empty() && IsDueLocked(*queue_.front()))
            due = queue_.front().get();
    }
    if (dropped)
        signal_->Notify();
    return due;
}

void TheoraVideoClip::PopFrame() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty())
            return;
        RecycleFrontLocked();
    }
    signal_->Notify();
}

float TheoraVideoClip::UpdateToNextFrame() {
    DecodeAheadWithoutWorkers();
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty())
        return 0.0f;
    const float timestamp = queue_.front()->Timestamp();
    // The clock never goes back here; otherwise it jumps to the frame whatever the speed, even
    // while paused.
    if (timestamp <= time_)
        return 0.0f;
    const float advanced = timestamp - time_;
    time_ = timestamp;
    return advanced;
}

bool TheoraVideoClip::IsDone() {
    DecodeAheadWithoutWorkers();
    std::lock_guard<std::mutex> lock(mutex_);
    // If frame 99 was the last at 25 fps, this holds from 4 s on. When nothing was queued since
    // the last seek, lastQueuedFrame_ is -1 and the time test passes at once.
    return ended_ && queue_.empty() &&
           static_cast<double>(time_) * fps_ + kDueTolerance >= static_cast<double>(lastQueuedFrame_ + 1);
}

std::optional<TheoraDamage> TheoraVideoClip::Damage() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return damage_;
}

bool TheoraVideoClip::DecodeStep() {
    std::unique_ptr<TheoraVideoFrame> frame;
    uint64_t request;
    int64_t target;
    bool reposition;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (decoding_ || ended_ || queue_.size() >= static_cast<size_t>(precached_))
            return false;
        // Claims the decoder for this thread; the request and target are copied under the same
        // lock so that they belong together.
        decoding_ = true;
        request = seekRequest_;
        target = seekTarget_;
        reposition = request != seekApplied_;
        if (free_.empty()) {
            frame = std::make_unique<TheoraVideoFrame>(width_, height_, stride_);
        } else {
            frame = std::move(free_.back());
            free_.pop_back();
        }
    }
    // The long part runs unlocked: the caller keeps taking frames meanwhile.
    if (reposition)
        decoder_->SeekTo(target);
    const bool decoded = decoder_->DecodePicture(*frame);
    if (decoded)
        Convert(*frame);

    std::lock_guard<std::mutex> lock(mutex_);
    decoding_ = false;
    // Records the request this step worked on, not the latest. If Seek raised the count from 1 to
    // 2 meanwhile, 1 is stored, the frame is recycled, and the next step sees the difference and
    // repositions.
    seekApplied_ = request;
    if (request != seekRequest_) {
        RecycleLocked(std::move(frame));
        return true;
    }
    // From here the result belongs to the current request; a failure under an older one must not
    // set ended_.
    seekPending_ = false;
    if (decoded) {
        lastQueuedFrame_ = frame->FrameNumber();
        queue_.push_back(std::move(frame));
    } else {
        ended_ = true;
        damage_ = decoder_->Damage();
        RecycleLocked(std::move(frame));
    }
    return true;
}

void TheoraVideoClip::Convert(TheoraVideoFrame& frame) {
    // Whole rows of 4:2:0 chroma pairs per band, so that no chroma row is looked up twice.
    const int rowsPerBand = std::max(2, kBandPixels / std::max(width_, 1) / 2 * 2);
    // Rounded up so that a partial last band counts: at 1920 × 1080 a band has 34 rows, which
    // makes 32 bands, the last starting at row 1054.
    const int bands = (height_ + rowsPerBand - 1) / rowsPerBand;
    // With a single worker there is nobody else to share the bands with.
    if (bands < 2 || signal_->workers.load() < 2) {
        decoder_->ConvertRows(frame, 0, height_);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(convertMutex_);
        conversion_ = {&frame, rowsPerBand, bands, 0, 0};
    }
    signal_->Notify();
    // This thread takes bands too, so the conversion finishes even if no worker comes to help.
    while (HelpConvert()) {
    }
    std::unique_lock<std::mutex> lock(convertMutex_);
    // No band left to take does not mean all are finished: a helper may still be writing to the
    // frame and reading the decoder's picture.
    converted_.wait(lock, [this] { return conversion_.done == conversion_.bands; });
    // The null frame makes later HelpConvert calls return false.
    conversion_ = {};
}

bool TheoraVideoClip::HelpConvert() {
    TheoraVideoFrame* frame;
    int firstRow, rows;
    {
        std::lock_guard<std::mutex> lock(convertMutex_);
        if (!conversion_.frame || conversion_.taken == conversion_.bands)
            return false;
        frame = conversion_.frame;
        rows = conversion_.rowsPerBand;
        // Counted up under the lock, so no two threads get the same band.
        firstRow = conversion_.taken++ * rows;
    }
    // The decoder is left alone until every band is done, so its picture stays valid.
    decoder_->ConvertRows(*frame, firstRow, rows);
    std::lock_guard<std::mutex> lock(convertMutex_);
    if (++conversion_.done == conversion_.bands)
        converted_.notify_all();
    return true;
}

void TheoraVideoClip::DecodeAheadWithoutWorkers() {
    if (signal_->workers.load() > 0)
        return;
    // With 4 frames precached, four steps fill an empty queue and the fifth returns false; the
    // count bounds the loop.
    for (int steps = PrecachedFrames() + 1; steps > 0 && DecodeStep(); --steps) {
    }
}

void TheoraVideoClip::RecycleLocked(std::unique_ptr<TheoraVideoFrame> frame) {
    // Keeps at most precached_ + 1 buffers in both lists together; a frame beyond that is freed
    // when the parameter goes out of scope.
    if (queue_.size() + free_.size() <= static_cast<size_t>(precached_))
        free_.push_back(std::move(frame));
}

void TheoraVideoClip::RecycleFrontLocked() {
    std::unique_ptr<TheoraVideoFrame> front = std::move(queue_.front());
    // Erased first, so that RecycleLocked does not count this frame as still queued.
    queue_.erase(queue_.begin());
    RecycleLocked(std::move(front));
}

} // namespace host
