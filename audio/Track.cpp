/*
 * Holds what all tracks share: settings, position in seconds, pausing, fade steps and the final
 * volume. Derived tracks set the fade flags and call StepFades from their Update; it moves the
 * level, and ApplyVolumeWith turns level, own volume and category volume into the stream's volume.
 */
#include "audio/Track.h"

#include "audio/AudioManager.h"
#include "audio/FiniteSetting.h"
#include "host/sound/SoundStream.h"

#include <algorithm>
#include <cmath>

namespace PelorinEngine {
namespace {

int g_liveTracks = 0;

} // namespace

// A rate below 1 becomes 1, so the divisions by it stay valid. The duration reads stream_ and
// sampleRate_, which must therefore stay declared before duration_.
CTrack::CTrack(AudioManager& manager, std::string name, std::shared_ptr<host::SoundStream> stream, int sampleRate)
    : manager_(manager), name_(std::move(name)), stream_(std::move(stream)), sampleRate_(sampleRate > 0 ? sampleRate : 1),
      duration_(static_cast<float>(stream_->GetLength()) / static_cast<float>(sampleRate_)) {
    ++g_liveTracks;
}

CTrack::~CTrack() { --g_liveTracks; }

int CTrack::GetLiveCount() { return g_liveTracks; }

int64_t FramesAt(float seconds, int sampleRate) {
    const double frames = static_cast<double>(seconds) * sampleRate;
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(frames > 0.0))
        return 0;
    // Converting a double beyond the range of int64_t is undefined, so the limit sits just below
    // INT64_MAX, about 9.22e18.
    return frames < 9.0e18 ? static_cast<int64_t>(frames) : INT64_MAX;
}

void CTrack::SetVolume(float volume) {
    if (AcceptFiniteSetting(volume, "Volume of track \"" + name_ + "\"", volume_))
        volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void CTrack::SetFadeLevel(float level) { fadeLevel_ = std::clamp(level, kMinFadeLevel, kMaxFadeLevel); }

void CTrack::SetFadeSpeed(float speed) {
    // The floor of 0.01 keeps every fade moving: a step of zero or less would never finish a
    // fade-out.
    if (AcceptFiniteSetting(speed, "Fading rate of track \"" + name_ + "\"", fadingRate_))
        fadingRate_ = std::max(speed, 0.01f);
}

void CTrack::Pause() {
    if (paused_)
        return;
    paused_ = true;
    stream_->Stop();
}

float CTrack::GetPosition() const {
    return static_cast<float>(stream_->GetPosition()) / static_cast<float>(sampleRate_);
}

bool CTrack::StepFades(float dt) {
    // At rate 0.2, factor 1 and a 0.02 second frame the step is 0.004, so a full fade takes about
    // five seconds.
    const float step = manager_.GetFadeRate() * fadingRate_ * dt;
    if (fadingIn_) {
        if (fadeLevel_ < kMaxFadeLevel)
            SetFadeLevel(std::min(fadeLevel_ + step, kMaxFadeLevel));
        if (fadeLevel_ >= kMaxFadeLevel)
            fadingIn_ = false;
    }
    if (fadingOut_) {
        if (fadeLevel_ > kMinFadeLevel)
            SetFadeLevel(std::max(fadeLevel_ - step, kMinFadeLevel));
        if (fadeLevel_ <= kMinFadeLevel) {
            stream_->Stop();
            stream_->Reset();
            fadingOut_ = false;
            // Sends the lowest level to the stream, since callers skip their own ApplyVolume when
            // this returns true.
            ApplyVolume();
            return true;
        }
    }
    return false;
}

void CTrack::ApplyVolumeWith(float categoryVolume) {
    // The product in double, rounded to float, then cut to whole hundredths: a track at
    // full volume in a full category plays at 0.99, as the fade level never passes 0.999.
    const float product = static_cast<float>(static_cast<double>(volume_) * fadeLevel_ * categoryVolume * 100.0);
    // At the lowest fade level the product is at most 0.1, which floors to 0: a fade starts and
    // ends in full silence.
    stream_->SetVolume(std::floor(product) / 100.0f);
}

} // namespace PelorinEngine
