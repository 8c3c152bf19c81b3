// Sound files (WAV, Ogg Vorbis and whatever else the decoder recognises): opened as the
// audio manager opens them and played through a stream on a device that mixes on demand,
// with a seek and a repeat as the game's tracks do.
#include "support/FuzzSupport.h"
#include "host/sound/AudioDevice.h"
#include "host/sound/SoundSource.h"
#include "host/sound/SoundStream.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<host::AudioDevice> device = host::AudioDevice::OpenManual(44100, 2);
    const fuzzsupport::MemoryFile file(data, size);
    std::unique_ptr<host::SoundSource> source = host::SoundSource::Open(file.Path());
    if (!source)
        return 0;
    const std::shared_ptr<host::SoundStream> stream = device->OpenStream(std::move(source));
    if (!stream)
        return 0;
    constexpr int kFrames = 1024;
    std::vector<float> out(static_cast<size_t>(kFrames) * device->Channels());
    stream->Play();
    for (int i = 0; i < 4; ++i)
        device->Render(out.data(), kFrames);
    stream->SetPosition(stream->GetLength() / 2);
    stream->SetRepeat(true);
    for (int i = 0; i < 4; ++i)
        device->Render(out.data(), kFrames);
    stream->Stop();
    return 0;
}
