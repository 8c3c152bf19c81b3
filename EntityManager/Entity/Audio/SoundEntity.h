#pragma once
// A scene's own sound effect: plays, pauses, stops and loops one sound track of the audio
// manager, and pauses with its screen. Never drawn.

#include "EntityManager/Entity.h"

#include <memory>
#include <string>

namespace PelorinEngine {

class CSoundTrack;

class CSoundEntity : public CEntity {
public:
    // Takes the sound track of that name; without one (an unknown name, no audio device)
    // every operation on the track does nothing and every query gives its default.
    explicit CSoundEntity(const std::string& soundName);
    ~CSoundEntity() override;

    void Update(float dt) override;
    // The scene pause: a playing stream stops where it is until Go.
    void Stop() override;
    void Go() override;
    // The entity's volume, kept within [0.001, 0.999]; the track gets it times the category.
    // A value that is not a finite number is refused with a warning.
    virtual void SetVolume(float volume);

    // The script's controls.
    void PlaySound(bool cyclic);
    void StopSound();
    void PauseSound();
    void SetCyclic(bool cyclic) { cyclic_ = cyclic; }
    void SetFadeOnPlay(bool fade);
    void SetFadeOnStop(bool fade);
    void SetFadingRate(float rate);
    void SetFading(bool fading);
    void SetStreamResetOnPlay(bool reset);
    bool IsFading() const;
    bool IsFadeOnPlay() const;
    bool IsFadeOnStop() const;
    float GetFadingRate() const;
    // Seconds, at the file's own sample rate.
    float GetDuration() const;
    float GetPosition() const;
    void SetPosition(float seconds);
    bool IsPlaying() const;
    // Forgets the track without stopping it.
    void ReleaseTrack() { track_.reset(); }

    float GetVolume() const { return volume_; }
    bool IsCyclic() const { return cyclic_; }

protected:
    // Takes no track; the voice entity finds its own.
    struct NoTrack {};
    CSoundEntity(const std::string& soundName, NoTrack);

    // The track while the audio manager still holds it; a removed one is forgotten.
    std::shared_ptr<CSoundTrack> Track() const;
    // Steps 1 and 2 of every update: nothing without a live track, while paused or stopped;
    // otherwise a cyclic sound that has ended starts again. The track, or null when nothing
    // happened.
    std::shared_ptr<CSoundTrack> UpdateCommon();
    // The category volume the entity's volume is multiplied by.
    virtual float CategoryVolume() const;

    std::weak_ptr<CSoundTrack> track_;
    float volume_ = 1.0f;

private:
    bool cyclic_ = false;
    bool paused_ = false;
    bool stopped_ = true;
    std::string soundName_;
};

} // namespace PelorinEngine
