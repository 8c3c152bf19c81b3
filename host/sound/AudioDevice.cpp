#include "host/sound/AudioDevice.h"

#include "host/sound/Mixer.h"
#include "host/sound/SoundSource.h"
#include "host/sound/SoundStream.h"

#include <SDL2/SDL.h>

namespace host {

namespace {

// About 23 ms at 44100 Hz: short enough for sound effects to follow the frame.
constexpr int kBufferFrames = 1024;

std::string DefaultDeviceName() {
    char* name = nullptr;
    SDL_AudioSpec spec{};
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name) {
        std::string result = name;
        SDL_free(name);
        return result;
    }
    return "default";
}

} // namespace

// The parameters select nothing yet: "global" (output in the background) makes no
// difference because the frame loop stops in the background anyway, and other keys are
// ignored, so any list opens the same device.
std::unique_ptr<AudioDevice> AudioDevice::OpenDefault(const std::string& /*parameters*/) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBufferFrames;
    wanted.callback = &AudioDevice::Mix;
    wanted.userdata = device.get();
    SDL_AudioSpec obtained{};
    // The device opens paused, so the callback cannot run before the mixer exists.
    device->sdlDevice_ =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->sdlDevice_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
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
    const int frames = bytes / static_cast<int>(sizeof(float) * mixer.Channels());
    mixer.Mix(reinterpret_cast<float*>(out), frames);
}

std::shared_ptr<SoundStream> AudioDevice::OpenStream(std::unique_ptr<SoundSource> source) {
    return mixer_->OpenStream(std::move(source));
}

void AudioDevice::Render(float* out, int frames) {
    if (sdlDevice_ == 0)
        mixer_->Mix(out, frames);
}

int AudioDevice::SampleRate() const { return mixer_->SampleRate(); }

int AudioDevice::Channels() const { return mixer_->Channels(); }

const std::string& AudioDevice::Name() const { return name_; }

} // namespace host
