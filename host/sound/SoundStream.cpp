#include "host/sound/SoundStream.h"

#include "host/sound/Mixer.h"
#include "host/sound/Resampler.h"
#include "host/sound/SoundSource.h"

#include <algorithm>

namespace host {

static_assert(std::atomic<float>::is_always_lock_free, "the volume is set without a lock");
static_assert(std::atomic<int64_t>::is_always_lock_free, "the position is read without a lock");

SoundStream::SoundStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<SoundSource> source)
    : mixer_(std::move(mixer)),
      source_(std::move(source)),
      resampler_(std::make_unique<Resampler>(*source_, mixer_->SampleRate(), mixer_->Channels(),
                                             mixer_->MaxFrames())) {}

SoundStream::~SoundStream() { mixer_->Remove(this); }

void SoundStream::MixInto(float* out, int frames) {
    if (!IsPlaying())
        return;
    // The main thread holds the lock only to seek, which for compressed files decodes:
    // this stream sits one buffer out rather than holding up every other one.
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock())
        return;
    uint64_t seen = state_.load();
    if (!(seen & kPlayingBit))
        return;
    if (!resampler_->Mix(out, frames, volume_.load(std::memory_order_relaxed), repeat_.load())) {
        resampler_->MoveTo(0);
        // Stops only when nobody played or stopped it meanwhile: a Play that came while
        // the end was mixed starts it again from the top.
        state_.compare_exchange_strong(seen, NextState(seen, false));
    }
    position_ = resampler_->Position();
}

void SoundStream::SetPlaying(bool playing) {
    uint64_t state = state_.load();
    while (!state_.compare_exchange_weak(state, NextState(state, playing))) {
    }
    if (playing && !(state & kPlayingBit))
        ++starts_;
}

void SoundStream::Play() { SetPlaying(true); }

void SoundStream::Stop() { SetPlaying(false); }

bool SoundStream::IsPlaying() const { return (state_.load() & kPlayingBit) != 0; }

void SoundStream::Reset() { SetPosition(0); }

void SoundStream::SetRepeat(bool repeat) { repeat_ = repeat; }

bool SoundStream::GetRepeat() const { return repeat_.load(); }

void SoundStream::SetVolume(float volume) {
    // Written this way round so that NaN becomes silence too.
    volume_.store(volume > 0.0f ? std::min(volume, 1.0f) : 0.0f, std::memory_order_relaxed);
}

float SoundStream::GetVolume() const { return volume_.load(std::memory_order_relaxed); }

int64_t SoundStream::GetLength() const { return source_->Format().frames; }

int64_t SoundStream::GetPosition() const { return position_.load(); }

void SoundStream::SetPosition(int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, GetLength());
    std::lock_guard<std::mutex> lock(mutex_);
    resampler_->MoveTo(frame);
    position_ = frame;
}

bool SoundStream::IsSeekable() const { return true; }

int SoundStream::SampleRate() const { return source_->Format().sampleRate; }

int SoundStream::Channels() const { return source_->Format().channels; }

uint64_t SoundStream::StartCount() const { return starts_.load(); }

} // namespace host
