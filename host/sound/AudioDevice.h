#pragma once
// The audio output: SDL's default device with a mixing thread, or a manual device that
// mixes only when asked (for tests and benchmarks). Streams made by a device stay safe to
// use after it is gone; they then sound nowhere.

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class Mixer;
class SoundSource;
class SoundStream;

class AudioDevice {
public:
    // The default output device, float stereo at 44100 Hz or what the device offers;
    // null when none can be opened. `parameters` is a list of "key=value" settings
    // separated by commas: "global=false" silences the output while the application is in
    // the background (see SetForeground); other keys are ignored.
    static std::unique_ptr<AudioDevice> OpenDefault(const std::string& parameters);
    // A device with no thread and no output: Render mixes on the caller's thread.
    static std::unique_ptr<AudioDevice> OpenManual(int sampleRate = 44100, int channels = 2);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // A stream of its own on the source; null without a source.
    std::shared_ptr<SoundStream> OpenStream(std::unique_ptr<SoundSource> source);

    // Manual devices: mixes the next `frames` frames of every playing stream into `out`
    // (frames × Channels() interleaved values, overwritten). Does nothing on SDL devices.
    void Render(float* out, int frames);

    // Told by the application when it goes to the background and comes back; a device
    // opened with "global=false" pauses its output meanwhile (streams keep their places).
    void SetForeground(bool foreground);
    bool IsOutputPaused() const { return outputPaused_; }

    int SampleRate() const;
    int Channels() const;
    // The device's name as SDL reports it ("manual" for manual devices).
    const std::string& Name() const;

private:
    AudioDevice() = default;
    // SDL's callback; `device` is the AudioDevice.
    static void Mix(void* device, uint8_t* out, int bytes);

    std::shared_ptr<Mixer> mixer_;
    uint32_t sdlDevice_ = 0;  // 0 for manual devices
    std::string name_;
    bool global_ = true;
    bool outputPaused_ = false;
};

} // namespace host
