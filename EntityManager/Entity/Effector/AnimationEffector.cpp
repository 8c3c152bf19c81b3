/*
 * Plays sorted keys into the parent entity through one setter per channel. SetKey only collects
 * keys; Play and Resume sort and trim them before the clock starts. Each update moves the clock,
 * lets a channel enter its key range, then writes the segment it is on and steps to the next key
 * when that is reached. A channel's current key is -1 before its first key and the key count past
 * its last, which is how both directions know where to enter. Running off either end goes to
 * EndPlay.
 */
#include "EntityManager/Entity/Effector/AnimationEffector.h"

#include "foundation/LogWriter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace PelorinEngine {
namespace {

// The screen setter takes both coordinates, so the other one is read back and passed on unchanged.
void SetPositionX(CEntity& target, float value, std::uint32_t keysMode) {
    if (keysMode & CAnimationEffector::kScreenPosition)
        target.SetScrXY(value, target.GetScrY());
    else
        target.SetX(value);
}

void SetPositionY(CEntity& target, float value, std::uint32_t keysMode) {
    if (keysMode & CAnimationEffector::kScreenPosition)
        target.SetScrXY(target.GetScrX(), value);
    else
        target.SetY(value);
}

void SetAngle(CEntity& target, float value, std::uint32_t) { target.SetAngle(value); }
void SetOpacity(CEntity& target, float value, std::uint32_t) { target.SetOpacity(value); }
void SetScale(CEntity& target, float value, std::uint32_t) { target.SetScale(value); }
void SetScaleX(CEntity& target, float value, std::uint32_t) { target.SetScaleX(value); }
void SetScaleY(CEntity& target, float value, std::uint32_t) { target.SetScaleY(value); }

// The order is the channel number less one: channel 1 is x, channel 7 is scale y. The constructor
// relies on it.
constexpr EffectorSetter kSetters[CAnimationEffector::kChannelCount] = {
    &SetPositionX, &SetPositionY, &SetAngle, &SetOpacity, &SetScale, &SetScaleX, &SetScaleY,
};

// Equal times cannot come from SetKey; the value order only makes the sort total.
bool EarlierKey(const EffectorKey& a, const EffectorKey& b) {
    return a.time < b.time || (a.time == b.time && a.value > b.value);
}

std::int32_t KeyCount(const EffectorChannel& channel) { return static_cast<std::int32_t>(channel.keys.size()); }

} // namespace

CAnimationEffector::CAnimationEffector() {
    for (int i = 0; i < kChannelCount; ++i)
        channels_[static_cast<std::size_t>(i)].setter = kSetters[i];
    CEntity::Stop();
}

CAnimationEffector::~CAnimationEffector() { EraseAllKeys(); }

EffectorChannel* CAnimationEffector::FindChannel(int channel, const char* operation) {
    // Casting the const away is legal here because this overload runs only on a non-const
    // effector.
    return const_cast<EffectorChannel*>(static_cast<const CAnimationEffector*>(this)->FindChannel(channel, operation));
}

const EffectorChannel* CAnimationEffector::FindChannel(int channel, const char* operation) const {
    if (const EffectorChannel* found = GetChannel(channel))
        return found;
    CLogWriter::GetInstance().Warning(std::string("AnimationEffector: ") + operation + " on channel " +
                                      std::to_string(channel) + ", which does not exist (channels are 1 to 7)");
    return nullptr;
}

const EffectorChannel* CAnimationEffector::GetChannel(int channel) const {
    if (channel < 1 || channel > kChannelCount)
        return nullptr;
    return &channels_[static_cast<std::size_t>(channel - 1)];
}

void CAnimationEffector::ExtendDuration(float time) { duration_ = std::max(duration_, time); }

void CAnimationEffector::SetKey(int channel, float time, float value) {
    EffectorChannel* found = FindChannel(channel, "SetKey");
    if (!found)
        return;
    // A NaN time would break the sort in PrepareKeys.
    if (std::isnan(time)) {
        CLogWriter::GetInstance().Warning("AnimationEffector: SetKey with a time that is not a number; ignored");
        return;
    }
    auto& keys = found->keys;
    // The comparison is exact. Replacing an equal time keeps key times distinct, so the time
    // difference that PlaySegment divides by is not zero.
    const auto same = std::find_if(keys.begin(), keys.end(), [time](const EffectorKey& k) { return k.time == time; });
    if (same != keys.end())
        keys.erase(same);
    keys.push_back({time, value});
    ExtendDuration(time);
}

void CAnimationEffector::PrepareKeys() {
    for (EffectorChannel& channel : channels_) {
        auto& keys = channel.keys;
        if (keys.empty())
            continue;
        std::sort(keys.begin(), keys.end(), &EarlierKey);
        if (keys.front().time >= 0.0f)
            continue;
        const auto first = std::find_if(keys.begin(), keys.end(), [](const EffectorKey& k) { return k.time >= 0.0f; });
        // A channel with negative keys only is left as it is, since there is no later key to
        // interpolate towards.
        if (first == keys.end())
            continue;
        if (first->time > 0.0f) {
            // The key before the first non-negative one moves to time 0 on the segment's line.
            const auto before = first - 1;
            // Keys (-1, 10) and (3, 30) give 10 + 20 * 1 / 4 = 15 at time 0. The value must be
            // computed before the time is overwritten, because the formula still needs the old
            // time.
            before->value = before->value + (first->value - before->value) * (0.0f - before->time) /
                                                (first->time - before->time);
            before->time = 0.0f;
            keys.erase(keys.begin(), before);
        } else {
            keys.erase(keys.begin(), first);
        }
    }
}

void CAnimationEffector::SetToStart() {
    CEntity* target = GetParent();
    for (EffectorChannel& channel : channels_) {
        // Before the first key: UpdateForward enters the channel once the clock reaches that key,
        // though its value is written to the target right away.
        channel.currentKey = -1;
        if (target && !channel.keys.empty())
            channel.setter(*target, channel.keys.front().value, keysMode_);
    }
    currentTime_ = 0.0f;
    Stop();
}

void CAnimationEffector::SetToFinish() {
    CEntity* target = GetParent();
    for (EffectorChannel& channel : channels_) {
        // One past the last index, the mirror of -1: UpdateBackward enters the channel from here.
        channel.currentKey = KeyCount(channel);
        if (target && !channel.keys.empty())
            channel.setter(*target, channel.keys.back().value, keysMode_);
    }
    currentTime_ = duration_;
    Stop();
}

void CAnimationEffector::Play() {
    if (!GetParent())
        return;
    // Sorting has to come before the jump, which takes the front or back key as the first or last
    // in time.
    PrepareKeys();
    if (mode_ & kBackward)
        SetToFinish();
    else
        SetToStart();
    // Both jumps end in Stop, so the effector is set going again afterwards.
    Go();
}

void CAnimationEffector::Resume() {
    if (!GetParent())
        return;
    PrepareKeys();
    Go();
}

void CAnimationEffector::EraseAllKeys() {
    for (EffectorChannel& channel : channels_) {
        channel.currentKey = -1;
        channel.keys.clear();
    }
}

bool CAnimationEffector::IsSmoothMode(int channel) const {
    const EffectorChannel* found = FindChannel(channel, "IsSmoothMode");
    return found && found->smoothMode;
}

void CAnimationEffector::SetSmoothMode(int channel, bool smooth) {
    if (EffectorChannel* found = FindChannel(channel, "SetSmoothMode"))
        found->smoothMode = smooth;
}

// The paused flag is not consulted: whoever calls Update decides whether the clock runs.
void CAnimationEffector::Update(float dt) {
    CEntity* target = GetParent();
    if (!target)
        return;
    if (mode_ & kBackward)
        UpdateBackward(*target, dt);
    else
        UpdateForward(*target, dt);
}

// A channel moves on at most one key per update, however far the clock went.
void CAnimationEffector::UpdateForward(CEntity& target, float dt) {
    currentTime_ = currentTime_ + dt;
    // The test is strict: a clock exactly at the duration still plays its segments, and the end
    // follows on a later update.
    if (currentTime_ > duration_) {
        EndPlay(target, true);
        return;
    }
    for (EffectorChannel& channel : channels_)
        if (channel.currentKey < 0 && !channel.keys.empty() && channel.keys.front().time <= currentTime_)
            channel.currentKey = 0;
    // With keys at 0, 1, 2 and 3 and a clock jumping from 0 to 2.5, this update ends on index 1
    // and the next one on index 2. A channel on its last key is not written again.
    for (EffectorChannel& channel : channels_) {
        const std::int32_t k = channel.currentKey;
        if (k >= 0 && k < KeyCount(channel) - 1)
            PlaySegment(target, channel, k, k + 1);
    }
}

void CAnimationEffector::UpdateBackward(CEntity& target, float dt) {
    currentTime_ = currentTime_ - dt;
    if (currentTime_ < 0.0f) {
        EndPlay(target, false);
        return;
    }
    for (EffectorChannel& channel : channels_) {
        const std::int32_t n = KeyCount(channel);
        // An empty channel also has its current key equal to the count, 0, so the n >= 1 check
        // keeps it out.
        if (channel.currentKey == n && n >= 1 && channel.keys.back().time >= currentTime_)
            channel.currentKey = n - 1;
    }
    for (EffectorChannel& channel : channels_) {
        const std::int32_t k = channel.currentKey;
        if (k > 0 && k < KeyCount(channel))
            PlaySegment(target, channel, k, k - 1);
    }
}

void CAnimationEffector::PlaySegment(CEntity& target, EffectorChannel& channel, std::int32_t from, std::int32_t to) {
    const EffectorKey a = channel.keys[static_cast<std::size_t>(from)];
    const EffectorKey b = channel.keys[static_cast<std::size_t>(to)];
    float value = a.value;
    // Without smooth mode the value holds at the starting key until the other is reached. With it,
    // keys (1, 10) and (3, 30) at clock 2 give 10 + 1 * 20 / 2 = 20, and the same when played from
    // the later key to the earlier.
    if (channel.smoothMode)
        value = a.value + (currentTime_ - a.time) * (b.value - a.value) / (b.time - a.time);
    channel.setter(target, value, keysMode_);
    const bool reached = to > from ? b.time <= currentTime_ : b.time >= currentTime_;
    // A clock beyond the target key makes the line above overshoot in smooth mode; writing the
    // key's own value corrects that within the same update.
    if (reached) {
        channel.currentKey = to;
        channel.setter(target, b.value, keysMode_);
    }
}

// Ping-pong turns round whatever the loop flag says; a loop jumps back to where it started
// without playing the overshoot.
void CAnimationEffector::EndPlay(CEntity& target, bool forward) {
    if (mode_ & (kPingPong | kLoop)) {
        const bool pingPong = (mode_ & kPingPong) != 0;
        // The mode is replaced as a whole, so the loop flag and other bits are gone after the
        // first turn.
        if (pingPong)
            mode_ = forward ? (kBackward | kPingPong) : kPingPong;
        // Ping-pong continues from the end just reached, a loop from the opposite one: a forward
        // loop goes to the start, a backward loop to the finish.
        if (pingPong == forward)
            SetToFinish();
        else
            SetToStart();
        Go();
        return;
    }
    // The final values are written directly because the last step may have passed keys that no
    // segment has played yet.
    for (EffectorChannel& channel : channels_)
        if (!channel.keys.empty())
            channel.setter(target, forward ? channel.keys.back().value : channel.keys.front().value, keysMode_);
    currentTime_ = forward ? duration_ : 0.0f;
    Stop();
    if (destroysOnEnd_)
        Destroy();
}

} // namespace PelorinEngine
