#pragma once
// The game's sound effects, voice-overs and music: three named lists of tracks on one
// output device, a volume per category, and the current music.
//
// Files are opened from disk relative to the working directory (never from the packs),
// with the engine's folding of separators and letter case. Without a device every load
// answers true and makes nothing, and everything else does nothing: the game runs silent.
// The manager owns its tracks; others hold weak references, so removing a sound never
// leaves anyone a dangling track.

#include "audio/MusicTrack.h"
#include "audio/SoundTrack.h"
#include "audio/VoiceTrack.h"

#include <memory>
#include <string>
#include <vector>

namespace host {
class AudioDevice;
}

namespace PelorinEngine {

class AudioManager {
public:
    // Without a device until OpenDevice; with the given one (a manual device in tests).
    AudioManager();
    explicit AudioManager(std::unique_ptr<host::AudioDevice> device);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // Opens the default output device; false when there is none.
    bool OpenDevice(const std::string& parameters);
    bool HasDevice() const { return static_cast<bool>(device_); }
    host::AudioDevice* GetDevice() const { return device_.get(); }

    // Load a file as a track of the category under `name` (names need not be unique). A
    // file that cannot be read as sound gives a Warning and false.
    bool LoadSound(const std::string& file, const std::string& name, float volume);
    bool LoadMusic(const std::string& file, const std::string& name, float volume);
    bool LoadVoice(const std::string& file, const std::string& name, float volume);

    // The first track of the category with exactly this name, or null.
    std::shared_ptr<CSoundTrack> FindSound(const std::string& name) const;
    std::shared_ptr<CMusicTrack> FindMusic(const std::string& name) const;
    std::shared_ptr<CVoiceTrack> FindVoice(const std::string& name) const;
    bool HasSound(const std::string& name) const { return FindSound(name) != nullptr; }
    bool HasMusic(const std::string& name) const { return FindMusic(name) != nullptr; }
    bool HasVoice(const std::string& name) const { return FindVoice(name) != nullptr; }

    // Every sound track of that name.
    void RemoveSound(const std::string& name);

    void PlaySound(const std::string& name, bool cyclic);
    void PlayVoice(const std::string& name, bool cyclic);
    // Stops the current music (fading as asked) and plays this one as the current music;
    // with a callback it plays once and calls it at its end.
    void PlayMusic(const std::string& name, bool fade, CMusicTrack::EndCallback onEnd = {});
    // Stops every music track of that name; afterwards no music is current (an unknown name
    // changes nothing).
    void StopMusic(const std::string& name, bool fade);
    std::shared_ptr<CMusicTrack> GetCurrentMusic() const { return currentMusic_.lock(); }
    // No music is current afterwards; nothing stops.
    void ForgetCurrentMusic() { currentMusic_.reset(); }
    // Empty when no music is current.
    std::string GetCurrentMusicName() const;

    // Category volumes, kept within [0, 1]; they reach the streams at the next Update. A value
    // that is not a finite number is refused with a warning.
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    void SetVoiceVolume(float volume);
    float GetSoundVolume() const { return soundVolume_; }
    float GetMusicVolume() const { return musicVolume_; }
    float GetVoiceVolume() const { return voiceVolume_; }
    // Fade-level change per second before each track's own factor.
    float GetFadeRate() const { return fadeRate_; }

    // The application in the background: the current music pauses, and a device opened
    // with "global=false" stops its output. Back in front: output again, and the current
    // music plays on with its end callback.
    void OnFocusLost();
    void OnFocusGain();

    // Advances the fades of every music, then sound, then voice track. Music end callbacks
    // run here; tracks they load are updated from the next frame on.
    void Update(float dt);
    // Stops and deletes every track.
    void ReleaseAll();

private:
    template <class Track>
    bool Load(std::vector<std::shared_ptr<Track>>& list, const std::string& file, const std::string& name,
              float volume, const char* what);

    std::unique_ptr<host::AudioDevice> device_;
    std::vector<std::shared_ptr<CSoundTrack>> sounds_;
    std::vector<std::shared_ptr<CMusicTrack>> music_;
    std::vector<std::shared_ptr<CVoiceTrack>> voices_;
    float soundVolume_ = 1.0f;
    float musicVolume_ = 0.8f;
    float voiceVolume_ = 1.0f;
    const float fadeRate_ = 0.2f;
    std::weak_ptr<CMusicTrack> currentMusic_;
};

// The audio manager the engine runs with, or null; entities and script functions reach it
// here. The newest manager constructed, until it is destroyed.
AudioManager* GetAudioManager();

} // namespace PelorinEngine
