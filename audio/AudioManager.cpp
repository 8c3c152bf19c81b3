/*
 * Loads, finds, plays and updates the tracks of three categories on one output device. A load
 * opens the file as a source, hands it to the device for a stream, and wraps that stream in a
 * track stored in the category's list. Play and stop calls look tracks up by name and mostly set
 * fade flags; the per-frame Update then moves the fades and pushes volumes to the streams. The
 * current music is a weak reference into the music list, so it expires with its track.
 */
#include "audio/AudioManager.h"

#include "audio/FiniteSetting.h"
#include "foundation/LogWriter.h"
#include "host/fs/PathResolver.h"
#include "host/sound/AudioDevice.h"
#include "host/sound/SoundSource.h"
#include "host/sound/SoundStream.h"

#include <algorithm>

namespace PelorinEngine {
namespace {

// Set by each constructor and cleared only by the manager it points to; it owns nothing.
AudioManager* g_audioManager = nullptr;

// A linear search in load order, so among tracks of the same name the one loaded first wins.
template <class Track>
std::shared_ptr<Track> FindIn(const std::vector<std::shared_ptr<Track>>& list, const std::string& name) {
    for (const auto& track : list)
        if (track->GetName() == name)
            return track;
    return nullptr;
}

// Updates by index, re-reading the size and holding the track, because music end
// callbacks run scripts that may load more tracks while the list is walked.
template <class Track>
void UpdateAll(const std::vector<std::shared_ptr<Track>>& list, float dt) {
    // If a callback empties the list, the next size check ends the walk; an iterator would be left
    // dangling.
    for (size_t i = 0; i < list.size(); ++i) {
        const std::shared_ptr<Track> track = list[i];
        track->Update(dt);
    }
}

} // namespace

AudioManager* GetAudioManager() { return g_audioManager; }

AudioManager::AudioManager() { g_audioManager = this; }

// Delegates first, so this manager is registered globally before it takes over the device.
AudioManager::AudioManager(std::unique_ptr<host::AudioDevice> device) : AudioManager() { device_ = std::move(device); }

// ReleaseAll does nothing without a device, so it has to come before the reset. The global pointer
// is cleared only if it is still this manager, since a newer one may have replaced it.
AudioManager::~AudioManager() {
    ReleaseAll();
    device_.reset();
    if (g_audioManager == this)
        g_audioManager = nullptr;
}

bool AudioManager::OpenDevice(const std::string& parameters) {
    device_ = host::AudioDevice::OpenDefault(parameters);
    return HasDevice();
}

// Shared by the three categories; `what` only begins the warning text. Nothing joins the list
// until both the source and the stream exist, so a failed load leaves the list as it was.
template <class Track>
bool AudioManager::Load(std::vector<std::shared_ptr<Track>>& list, const std::string& file, const std::string& name,
                        float volume, const char* what) {
    if (!device_)
        return true;
    std::unique_ptr<host::SoundSource> source = host::SoundSource::Open(host::ResolvePath(file));
    if (!source) {
        CLogWriter::GetInstance().Warning(std::string(what) + ". file = " + file);
        return false;
    }
    // Read now, because the source is moved into the stream on the next line. The track needs the
    // file's own rate to turn frames into seconds.
    const int sampleRate = source->Format().sampleRate;
    std::shared_ptr<host::SoundStream> stream = device_->OpenStream(std::move(source));
    if (!stream)
        return false;
    auto track = std::make_shared<Track>(*this, name, std::move(stream), sampleRate);
    track->SetVolume(volume);
    list.push_back(std::move(track));
    return true;
}

bool AudioManager::LoadSound(const std::string& file, const std::string& name, float volume) {
    return Load(sounds_, file, name, volume, "Can't load sound");
}

bool AudioManager::LoadMusic(const std::string& file, const std::string& name, float volume) {
    return Load(music_, file, name, volume, "Can't load music");
}

bool AudioManager::LoadVoice(const std::string& file, const std::string& name, float volume) {
    return Load(voices_, file, name, volume, "Can't load sound");
}

std::shared_ptr<CSoundTrack> AudioManager::FindSound(const std::string& name) const {
    return device_ ? FindIn(sounds_, name) : nullptr;
}

std::shared_ptr<CMusicTrack> AudioManager::FindMusic(const std::string& name) const {
    return device_ ? FindIn(music_, name) : nullptr;
}

std::shared_ptr<CVoiceTrack> AudioManager::FindVoice(const std::string& name) const {
    return device_ ? FindIn(voices_, name) : nullptr;
}

void AudioManager::RemoveSound(const std::string& name) {
    if (!device_)
        return;
    // Erases every match, not just the first. The tracks are not stopped here; the list merely
    // gives up its share of them.
    sounds_.erase(std::remove_if(sounds_.begin(), sounds_.end(),
                                 [&](const std::shared_ptr<CSoundTrack>& track) { return track->GetName() == name; }),
                  sounds_.end());
}

void AudioManager::PlaySound(const std::string& name, bool cyclic) {
    if (const auto track = FindSound(name))
        track->Play(cyclic);
}

void AudioManager::PlayVoice(const std::string& name, bool cyclic) {
    if (const auto track = FindVoice(name))
        track->Play(cyclic);
}

// An unknown name returns before anything is touched, so the current music plays on.
void AudioManager::PlayMusic(const std::string& name, bool fade, CMusicTrack::EndCallback onEnd) {
    const auto track = FindMusic(name);
    if (!track)
        return;
    // The old music stops before the new one starts because both may be the same track: Play then
    // turns the fade-out just begun into a fade-in. Stop also drops the old end callback, so
    // replaced music never reports its end.
    if (const auto current = currentMusic_.lock()) {
        current->SetFading(fade);
        current->Stop();
    }
    track->SetFading(fade);
    track->Play(std::move(onEnd));
    currentMusic_ = track;
}

// With fading on, a stopped track stays in the list and keeps sounding until Update has faded it
// out. A match clears the current music even when the current track has another name.
void AudioManager::StopMusic(const std::string& name, bool fade) {
    if (!device_)
        return;
    bool found = false;
    for (const auto& track : music_) {
        if (track->GetName() == name) {
            track->SetFading(fade);
            track->Stop();
            found = true;
        }
    }
    // An unknown name changes nothing.
    if (found)
        currentMusic_.reset();
}

// The lock keeps the track alive while its name is copied.
std::string AudioManager::GetCurrentMusicName() const {
    const auto current = currentMusic_.lock();
    return current ? current->GetName() : std::string();
}

// The old value goes along for the warning text. Finite values are clamped, so 1.5 becomes 1 and
// -0.2 becomes 0.
void AudioManager::SetSoundVolume(float volume) {
    if (AcceptFiniteSetting(volume, "Sound volume", soundVolume_))
        soundVolume_ = std::clamp(volume, 0.0f, 1.0f);
}
void AudioManager::SetMusicVolume(float volume) {
    if (AcceptFiniteSetting(volume, "Music volume", musicVolume_))
        musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
}
void AudioManager::SetVoiceVolume(float volume) {
    if (AcceptFiniteSetting(volume, "Voice volume", voiceVolume_))
        voiceVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

// Pausing keeps the track's position, fade flags and end callback, which is what lets OnFocusGain
// resume it.
void AudioManager::OnFocusLost() {
    if (const auto current = currentMusic_.lock(); current && !current->IsPaused())
        current->Pause();
    if (device_)
        device_->SetForeground(false);
}

// The device comes to the foreground before the music resumes, the reverse of the order in
// OnFocusLost.
void AudioManager::OnFocusGain() {
    if (device_)
        device_->SetForeground(true);
    if (const auto current = currentMusic_.lock())
        current->Resume();
}

// Music goes first, so sounds and voices started by an end callback get their first update in the
// same frame.
void AudioManager::Update(float dt) {
    if (!device_)
        return;
    UpdateAll(music_, dt);
    UpdateAll(sounds_, dt);
    UpdateAll(voices_, dt);
}

// A fading track's Stop only begins a fade-out, which no later Update will carry on once the lists
// are cleared. Dropping the music callbacks first means no script runs during the release.
void AudioManager::ReleaseAll() {
    if (!device_)
        return;
    for (const auto& track : sounds_)
        track->Stop();
    sounds_.clear();
    // Stop drops the end callbacks; the streams go silent with their tracks.
    for (const auto& track : music_)
        track->Stop();
    music_.clear();
    for (const auto& track : voices_)
        track->Stop();
    voices_.clear();
    currentMusic_.reset();
}

} // namespace PelorinEngine
