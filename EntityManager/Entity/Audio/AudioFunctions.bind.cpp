// The global script module's audio functions: loading tracks, playing sounds and music,
// and the current music's name, length and position.

#include "audio/AudioManager.h"
#include "host/sound/SoundStream.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <cstdint>
#include <string>

namespace PelorinEngine {
namespace {

// Loads the file under the name unless a track of that name exists; silent without audio.
template <class Has, class Load>
void LoadOnce(const std::string& name, const std::string& file, Has has, Load load) {
    // Asked for anew on each call and checked for null, so these script functions can be called
    // with no audio manager present.
    AudioManager* audio = GetAudioManager();
    // The two member pointers let one body serve sounds, voices and music. The name test comes
    // last, so it runs only with a manager and a device. A second load under a taken name is
    // dropped even if it gives another file. Scripts pass name then file, while the manager's
    // loaders take file then name.
    if (audio && audio->HasDevice() && !(audio->*has)(name))
        (audio->*load)(file, name, 1.0f);
}

void LoadSound(const std::string& name, const std::string& file) {
    LoadOnce(name, file, &AudioManager::HasSound, &AudioManager::LoadSound);
}
void LoadVoice(const std::string& name, const std::string& file) {
    LoadOnce(name, file, &AudioManager::HasVoice, &AudioManager::LoadVoice);
}
void LoadMusic(const std::string& name, const std::string& file) {
    LoadOnce(name, file, &AudioManager::HasMusic, &AudioManager::LoadMusic);
}

void RemoveSound(const std::string& name) {
    // An unknown name ends here quietly, so a script may remove the same sound twice.
    if (AudioManager* audio = GetAudioManager(); audio && audio->HasSound(name))
        audio->RemoveSound(name);
}

void PlaySound(const std::string& name) {
    if (AudioManager* audio = GetAudioManager())
        audio->PlaySound(name, false);
}

void PlayMusic(const std::string& name, bool fade) {
    if (AudioManager* audio = GetAudioManager())
        audio->PlayMusic(name, fade);
}

void PlayMusicThenCallFunction(const std::string& name, bool fade, const std::string& function) {
    // The lambda copies the function name, because the parameter is a reference that may be gone
    // when the callback runs.
    if (AudioManager* audio = GetAudioManager())
        audio->PlayMusic(name, fade, [function] { GetScriptManager().CallFunction(function); });
}

// Capturing the luabind object by value keeps a reference to the Lua object, so it cannot be
// collected while the callback is held.
void PlayMusicThenCallMethod(const std::string& name, bool fade, const std::string& method,
                             const luabind::object& object) {
    if (AudioManager* audio = GetAudioManager())
        audio->PlayMusic(name, fade, [method, object] { GetScriptManager().CallMethod(object, method); });
}

// Fading: every track of the name fades out. At once: the first track of the name stops.
void StopMusic(const std::string& name, bool fade) {
    AudioManager* audio = GetAudioManager();
    if (!audio)
        return;
    if (fade) {
        audio->StopMusic(name, true);
        return;
    }
    if (const auto track = audio->FindMusic(name)) {
        // Fading is switched off first, so that Stop ends the track at once instead of fading it
        // out.
        track->SetFading(false);
        track->Stop();
        audio->ForgetCurrentMusic();
    }
}

void SetMusicFadeRate(const std::string& name, float rate) {
    if (AudioManager* audio = GetAudioManager())
        if (const auto track = audio->FindMusic(name))
            track->SetFadeSpeed(rate);
}

void SetMusicTrackVolume(const std::string& name, float volume) {
    if (AudioManager* audio = GetAudioManager())
        if (const auto track = audio->FindMusic(name))
            track->SetVolume(volume);
}

// Gives null both without an audio manager and without current music, so callers need one check.
// The shared pointer also keeps the track alive while they read it.
std::shared_ptr<CMusicTrack> CurrentMusic() {
    AudioManager* audio = GetAudioManager();
    return audio ? audio->GetCurrentMusic() : nullptr;
}

std::string GetCurrentMusicTrackName() {
    const auto track = CurrentMusic();
    // Scripts get an empty string when nothing is current.
    return track ? track->GetName() : std::string();
}

// Seconds at the file's own sample rate.
float GetCurrentMusicTrackDuration() {
    const auto track = CurrentMusic();
    return track ? track->GetDuration() : 0.0f;
}

// Zero can mean either the very start of the track or no current music.
float GetCurrentMusicTrackPosition() {
    const auto track = CurrentMusic();
    return track ? track->GetPosition() : 0.0f;
}

void SetCurrentMusicTrackPosition(float seconds) {
    // Seconds become frames at the track's own rate: 2.5 seconds at 44100 Hz is frame 110250.
    if (const auto track = CurrentMusic())
        track->GetStream().SetPosition(FramesAt(seconds, track->GetSampleRate()));
}

void RegisterAudioFunctions() {
    using luabind::def;
    // The three "PlayMusic" entries differ in argument count, two, three or four, and luabind
    // picks the overload by what the script passes.
    luabind::module(GetScriptManager().GetState())[
        def("PlaySound", &PlaySound),
        def("PlayMusic", &PlayMusic),
        def("PlayMusic", &PlayMusicThenCallFunction),
        def("PlayMusic", &PlayMusicThenCallMethod),
        def("StopMusic", &StopMusic),
        def("LoadSound", &LoadSound),
        def("LoadVoice", &LoadVoice),
        def("LoadMusic", &LoadMusic),
        def("RemoveSound", &RemoveSound),
        def("SetMusicFadeRate", &SetMusicFadeRate),
        def("SetMusicTrackVolume", &SetMusicTrackVolume),
        def("GetCurrentMusicTrackName", &GetCurrentMusicTrackName),
        def("GetCurrentMusicTrackDuration", &GetCurrentMusicTrackDuration),
        def("GetCurrentMusicTrackPosition", &GetCurrentMusicTrackPosition),
        def("SetCurrentMusicTrackPosition", &SetCurrentMusicTrackPosition)
    ];
}

// Initialising this constant queues the function during static initialisation; the Lua state is
// touched only when the queued function runs.
const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterAudioFunctions);

} // namespace
} // namespace PelorinEngine
