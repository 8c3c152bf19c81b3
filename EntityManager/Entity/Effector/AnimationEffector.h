#pragma once
// The key-frame effector: seven channels (x, y, angle, opacity, scale, scale x, scale y) of
// keys played on a clock, forwards, backwards, looping or ping-pong, into the parent entity.

#include "EntityManager/Entity/Effector/Effector.h"
#include "EntityManager/Entity/Effector/EffectorChannel.h"

#include <array>
#include <cstdint>

namespace PelorinEngine {

class CAnimationEffector : public CEffector {
public:
    static constexpr int kChannelCount = 7;

    // Flags of the mode; the value 2 (the default) has no meaning of its own.
    static constexpr std::uint32_t kBackward = 1;
    static constexpr std::uint32_t kLoop = 4;
    static constexpr std::uint32_t kPingPong = 8;
    // Flag of the keys mode: channels 1 and 2 set the target's screen position.
    static constexpr std::uint32_t kScreenPosition = 1;

    // Created stopped: nothing plays before Play, Resume, PlayAt or Go.
    CAnimationEffector();
    ~CAnimationEffector() override;

    // Advances the clock and writes the channels into the parent; does nothing without one.
    void Update(float dt) override;

    // Channels are numbered 1..7; any other number is ignored with a Warning. Replaces a key
    // of exactly the same time; the keys are sorted by the next PrepareKeys.
    void SetKey(int channel, float time, float value);
    // Sorts every channel and cuts keys before time 0, interpolating a key at 0.
    void PrepareKeys();
    void SetToStart();
    void SetToFinish();
    void Play();
    void Resume();
    // The duration stays.
    void EraseAllKeys();

    std::uint32_t GetMode() const { return mode_; }
    void SetMode(std::uint32_t mode) { mode_ = mode; }
    std::uint32_t GetKeysMode() const { return keysMode_; }
    void SetKeysMode(std::uint32_t keysMode) { keysMode_ = keysMode; }
    bool IsDestroysOnEnd() const { return destroysOnEnd_; }
    void SetDestroysOnEnd(bool destroys) { destroysOnEnd_ = destroys; }
    float GetAnimationTime() const { return duration_; }
    void SetAnimationTime(float seconds) { duration_ = seconds; }
    float GetCurrentTime() const { return currentTime_; }
    // Moves the clock only; the channels keep their current keys.
    void SetCurrentTime(float seconds) { currentTime_ = seconds; }
    // False (with a Warning) for a channel outside 1..7.
    bool IsSmoothMode(int channel) const;
    void SetSmoothMode(int channel, bool smooth);
    // Null for a channel outside 1..7.
    const EffectorChannel* GetChannel(int channel) const;

protected:
    // Raises the duration to at least the time (a life window end, a key time).
    void ExtendDuration(float time);

private:
    EffectorChannel* FindChannel(int channel, const char* operation);
    const EffectorChannel* FindChannel(int channel, const char* operation) const;
    void UpdateForward(CEntity& target, float dt);
    void UpdateBackward(CEntity& target, float dt);
    // Writes the value between keys from and to at the clock; moves on to the key to once
    // the clock has reached it.
    void PlaySegment(CEntity& target, EffectorChannel& channel, std::int32_t from, std::int32_t to);
    // The clock ran past its end (forward) or its start: turn, start over, or stop on the
    // last (first) values.
    void EndPlay(CEntity& target, bool forward);

    std::array<EffectorChannel, kChannelCount> channels_;
    float duration_ = 0.0f;
    float currentTime_ = 0.0f;
    std::uint32_t mode_ = 2;
    std::uint32_t keysMode_ = 0;
    bool destroysOnEnd_ = false;
};

} // namespace PelorinEngine
