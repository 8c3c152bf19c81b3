#pragma once
// A scene's own music: one music track of the audio manager, looping or played once with
// a script callback at its end. It does not become the current music, ignores the scene
// pause, and stops its music at once when destroyed. Never drawn.

#include "EntityManager/Entity.h"

#include <functional>
#include <memory>
#include <string>

namespace PelorinEngine {

class CMusicTrack;

class CMusicEntity final : public CEntity {
public:
    // Takes the music track of that name; without one every operation does nothing.
    explicit CMusicEntity(const std::string& musicName);
    ~CMusicEntity() override;

    // Without a callback the music repeats; with one it plays once and the callback runs
    // from the audio manager's update.
    void PlayMusic(bool fading, std::function<void()> onEnd = {});
    void StopMusic(bool fading);
    void PauseMusic();
    void SetVolume(float volume);
    void SetFadingRate(float rate);
    float GetFadingRate() const;
    bool IsFading() const;
    bool IsPlaying() const;

private:
    std::shared_ptr<CMusicTrack> Track() const { return track_.lock(); }

    std::string musicName_;
    std::weak_ptr<CMusicTrack> track_;
};

} // namespace PelorinEngine
