/*
 * Plays mixed sound through SDL, or on request through Render when opened manually. OpenDefault
 * opens the output and SDL then calls Mix on its own thread; OpenManual opens no SDL device, and
 * the caller pulls the samples. Either way a shared Mixer opens the streams and produces the
 * samples. The mixer must exist before the output is unpaused, and the output must be closed
 * before the device object goes away.
 */
#include "host/sound/AudioDevice.h"

#include "host/sound/Mixer.h"
#include "host/sound/SoundSource.h"
#include "host/sound/SoundStream.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace host {

namespace {

// About 23 ms at 44100 Hz: short enough for sound effects to follow the frame.
constexpr int kBufferFrames = 1024;

std::string DefaultDeviceName() {
    char* name = nullptr;
    SDL_AudioSpec format{};
    // SDL allocates the name, so it is copied and then released with SDL_free.
    if (SDL_GetDefaultAudioInfo(&name, &format, 0) == 0 && name) {
        std::string result = name;
        SDL_free(name);
        return result;
    }
    return "default";
}

// Whether the "key=value,..." list sets `key` to "false" (or "0").
bool SetsFalse(const std::string& parameters, const std::string& key) {
    size_t at = 0;
    while (at <= parameters.size()) {
        // For the last item find returns npos, which min turns into the list's end; at then
        // becomes size + 1 and the loop stops.
        const size_t end = std::min(parameters.find(',', at), parameters.size());
        const std::string item = parameters.substr(at, end - at);
        const size_t equals = item.find('=');
        if (equals != std::string::npos && item.substr(0, equals) == key) {
            const std::string value = item.substr(equals + 1);
            // The first item with this key decides. Key and value must match exactly, case and
            // blanks included.
            return value == "false" || value == "0";
        }
        at = end + 1;
    }
    return false;
}

} // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(const std::string& parameters) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->global_ = !SetsFalse(parameters, "global");
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = &AudioDevice::Mix;
    // The callback gets this raw pointer, so the object must stay at its address until the output
    // is closed.
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    // The device opens paused, so the callback cannot run before the mixer exists.
    device->sdlDevice_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->sdlDevice_ == 0) {
        // The destructor skips its clean-up when sdlDevice_ is 0, so the audio subsystem is
        // released here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Only the frequency may differ from what was asked, so the mixer takes the obtained rate,
    // while the samples stay stereo floats as Mix expects.
    device->mixer_ = std::make_shared<Mixer>(obtained.freq, obtained.channels,
                                             obtained.samples > 0 ? obtained.samples : kBufferFrames);
    device->name_ = DefaultDeviceName();
    SDL_PauseAudioDevice(device->sdlDevice_, 0);
    return device;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenManual(int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0)
        return nullptr;
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    device->mixer_ = std::make_shared<Mixer>(sampleRate, channels, kBufferFrames);
    device->name_ = "manual";
    return device;
}

AudioDevice::~AudioDevice() {
    if (sdlDevice_ != 0) {
        // Returns once the callback has finished; the mixer stays with the streams.
        SDL_CloseAudioDevice(sdlDevice_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioDevice::Mix(void* device, uint8_t* out, int bytes) {
    Mixer& mixer = *static_cast<AudioDevice*>(device)->mixer_;
    // A frame is one float per channel: 8192 bytes in stereo are 8192 / 8 = 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * mixer.Channels());
    mixer.Mix(reinterpret_cast<float*>(out), frames);
}

std::shared_ptr<SoundStream> AudioDevice::OpenStream(std::unique_ptr<SoundSource> source) {
    return mixer_->OpenStream(std::move(source));
}

void AudioDevice::Render(float* out, int frames) {
    // With an SDL device open the callback does the mixing, so this leaves out untouched rather
    // than consume samples meant for the output.
    if (sdlDevice_ == 0)
        mixer_->Mix(out, frames);
}

void AudioDevice::SetForeground(bool foreground) {
    // Output pauses in the background only when the parameters held global=false or global=0.
    // While it is paused, SDL does not call Mix, so the mixer is not advanced.
    const bool pause = !foreground && !global_;
    if (pause == outputPaused_)
        return;
    outputPaused_ = pause;
    if (sdlDevice_ != 0)
        SDL_PauseAudioDevice(sdlDevice_, pause ? 1 : 0);
}

// The rate the device was opened with, which may differ from the 44100 Hz requested.
int AudioDevice::SampleRate() const { return mixer_->SampleRate(); }

int AudioDevice::Channels() const { return mixer_->Channels(); }

const std::string& AudioDevice::Name() const { return name_; }

} // namespace host
