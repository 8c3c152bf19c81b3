#pragma once
// One video being played: its decoded frames wait in a queue, filled ahead by the manager's
// workers (or on the caller's thread when the manager has none), and are taken by one
// caller thread through NextFrame / PopFrame. Every call is safe against the workers; the
// clip's own calls belong to one thread, which alone removes frames, so a frame from
// NextFrame stays valid until that thread pops it, seeks, restarts or drops the clip.
//
// Time is the clip's own clock in seconds: Update moves it while playing, at the playback
// speed, never past the duration. Frame n is due once the time reaches n / fps.

#include "host/video/TheoraDamage.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace host {

class TheoraDecoder;
class TheoraVideoFrame;
struct TheoraWorkSignal;

// Bytes of an output pixel; blue, green, red and an unused byte is the only layout.
enum class TheoraOutputMode { BGRX = 5 };

class TheoraVideoClip {
public:
    ~TheoraVideoClip();
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

    // The displayed picture; every frame has this size.
    int Width() const { return width_; }
    int Height() const { return height_; }
    int64_t FrameCount() const { return frameCount_; }
    float Fps() const { return fps_; }
    // FrameCount() / Fps().
    float Duration() const { return duration_; }

    float TimePosition() const;
    float PlaybackSpeed() const;
    // Negative or NaN speeds count as 0.
    void SetPlaybackSpeed(float speed);
    // How many frames are decoded ahead, 1 to 64.
    int PrecachedFrames() const;
    void SetPrecachedFrames(int count);
    // Decoded frames waiting in the queue, due or not.
    int QueuedFrames() const;

    // A clip starts paused at time 0; pausing freezes its time.
    void Play();
    void Pause();
    bool IsPaused() const;
    // Seek(0); playing or paused stays as it was.
    void Restart();
    // Drops the queued frames and decodes from the keyframe at or before `seconds`, handing
    // out frames from the one shown at that time. Seeking again to the same frame while it
    // is still being looked for, or while it waits at the front of the queue, changes nothing.
    void Seek(float seconds);
    void Update(float seconds);

    // The front frame once it is due, or null. Frames behind it that are also due make it
    // late: it is dropped for them, so the picture keeps pace with the clock.
    TheoraVideoFrame* NextFrame();
    // Removes the front frame, due or not; nothing when the queue is empty.
    void PopFrame();
    // Moves the time forward to the front frame's and returns how far; 0 when no frame is
    // queued or the front one is already due.
    float UpdateToNextFrame();
    // The stream has ended (at its last frame or where it was damaged), the queue is empty
    // and the time has passed the end of the last frame's showing (1 / fps after its time).
    bool IsDone();
    // Set when the stream has ended early because the file is damaged: the first frame
    // not decoded and where the damage is; cleared by a seek.
    std::optional<TheoraDamage> Damage() const;

private:
    friend class TheoraVideoManager;
    TheoraVideoClip(std::unique_ptr<TheoraDecoder> decoder, int precachedFrames, bool powerOfTwoStride,
                    std::shared_ptr<TheoraWorkSignal> signal);

    // Decodes one frame when the queue has room; false when there was nothing to do or
    // another thread is decoding this clip. Called by the manager's workers.
    bool DecodeStep();
    // Converts a band of rows of the frame another worker has just decoded; false when no
    // band is waiting. Called by the manager's workers.
    bool HelpConvert();
    // The decoded frame's rows, converted in bands by this thread and whichever workers help.
    void Convert(TheoraVideoFrame& frame);
    void DecodeAheadWithoutWorkers();
    bool IsDueLocked(const TheoraVideoFrame& frame) const;
    void RecycleLocked(std::unique_ptr<TheoraVideoFrame> frame);
    void RecycleFrontLocked();

    const std::shared_ptr<TheoraWorkSignal> signal_;
    // Used only by the thread that set decoding_.
    const std::unique_ptr<TheoraDecoder> decoder_;
    const int width_;
    const int height_;
    const int stride_;
    const int64_t frameCount_;
    const float fps_;
    const float duration_;

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<TheoraVideoFrame>> queue_;  // front first
    std::vector<std::unique_ptr<TheoraVideoFrame>> free_;   // buffers to decode into again
    int precached_;
    float time_ = 0.0f;
    float speed_ = 1.0f;
    bool paused_ = true;
    bool decoding_ = false;
    bool ended_ = false;
    std::optional<TheoraDamage> damage_;
    int64_t lastQueuedFrame_ = -1;
    // Every Seek counts a request; the decoder repositions when it has not applied the
    // latest, and a frame decoded for an older request is thrown away.
    int64_t seekTarget_ = 0;
    uint64_t seekRequest_ = 0;
    uint64_t seekApplied_ = 0;
    bool seekPending_ = true;  // the target frame is not yet queued

    // The frame being converted, while DecodeStep shares out its bands.
    struct Conversion {
        TheoraVideoFrame* frame = nullptr;
        int rowsPerBand = 0;
        int bands = 0;
        int taken = 0;
        int done = 0;
    };
    std::mutex convertMutex_;
    std::condition_variable converted_;
    Conversion conversion_;
};

} // namespace host
