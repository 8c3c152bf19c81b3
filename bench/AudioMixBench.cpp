// Sixteen looping Ogg Vorbis music tracks and sixteen short WAV sounds restarted whenever
// they end, mixed on a manual 44100 Hz stereo device in 1024-frame calls, next to the same
// files decoded with libsndfile alone for the same amount of audio. The ratio is the cost
// of the streams and the mixer on top of decoding.
//
//   ./audio_mix_bench [seconds]

#include "host/sound/AudioDevice.h"
#include "host/sound/SoundSource.h"
#include "host/sound/SoundStream.h"
#include "tests/support/Files.h"
#include "tests/support/SoundFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100, kCallFrames = 1024, kTracks = 16, kSounds = 16;

struct File {
    std::string path;
    int rate, channels;
};

// Deterministic noise in [-0.5, 0.5], the same for every channel of a frame.
float Noise(int64_t frame, int track) {
    uint32_t h = static_cast<uint32_t>(frame) * 2654435761u ^ static_cast<uint32_t>(track) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFF) / 65535.0f - 0.5f;
}

// A few seconds of chords over a beat, different for every track, so that the encoder
// has the kind of work real music gives it.
bool WriteTrack(const std::string& path, int index) {
    const int64_t frames = static_cast<int64_t>(kRate) * (3 + index % 3);
    const float root = 110.0f * std::pow(2.0f, static_cast<float>(index % 12) / 12.0f);
    return testsound::WriteSound(path, testsound::kOggVorbis, kRate, 2, frames, [&](int64_t f, int channel) {
        const float t = static_cast<float>(f) / kRate;
        const float beat = std::exp(-8.0f * std::fmod(t, 0.5f));
        float chord = 0;
        for (float ratio : {1.0f, 1.25f, 1.5f, 2.0f})
            chord += std::sin(6.2831853f * root * ratio * t) / 4.0f;
        const float noise = 0.1f * beat * Noise(f, index);
        const float swell = channel == 0 ? beat : std::sin(t);
        return 0.4f * chord * (0.6f + 0.4f * swell) + (channel == 0 ? noise : -noise);
    });
}

// A short decaying tone, mono or stereo 16-bit.
bool WriteSound(const std::string& path, int index, int channels) {
    const int64_t frames = kRate * (3 + index % 8) / 10;
    const float pitch = 300.0f + 70.0f * index;
    return testsound::WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, channels, frames,
                                 [pitch](int64_t f, int) {
                                     const float t = static_cast<float>(f) / kRate;
                                     return 0.5f * std::exp(-6.0f * t) * std::sin(6.2831853f * pitch * t);
                                 });
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The engine's way: every track streams, every sound restarts, volumes change every call.
double MixSeconds(const std::vector<File>& tracks, const std::vector<File>& sounds, int seconds) {
    auto device = host::AudioDevice::OpenManual(kRate, 2);
    std::vector<std::shared_ptr<host::SoundStream>> music, effects;
    for (const File& f : tracks) {
        music.push_back(device->OpenStream(host::SoundSource::Open(f.path)));
        music.back()->SetRepeat(true);
        music.back()->Play();
    }
    for (const File& f : sounds)
        effects.push_back(device->OpenStream(host::SoundSource::Open(f.path)));
    std::vector<float> out(kCallFrames * 2);
    const int calls = seconds * kRate / kCallFrames;
    float peak = 0;
    const double start = CpuSeconds();
    for (int call = 0; call < calls; ++call) {
        const float fade = 0.5f + 0.5f * std::sin(call * 0.01f);
        for (auto& stream : music)
            stream->SetVolume(0.06f * fade);
        for (auto& stream : effects) {
            stream->SetVolume(0.05f);
            if (!stream->IsPlaying())
                stream->Play();
        }
        device->Render(out.data(), kCallFrames);
        peak = std::max(peak, std::fabs(out[static_cast<size_t>(call % kCallFrames) * 2]));
    }
    const double used = CpuSeconds() - start;
    if (peak == 0.0f)
        std::fprintf(stderr, "The mix was silent.\n");
    return used;
}

// The same files through libsndfile alone: read on, go back to the start at the end.
double DecodeSeconds(const std::vector<File>& files, int seconds) {
    std::vector<float> buffer(kCallFrames * 2);
    double used = 0;
    for (const File& f : files) {
        SF_INFO info{};
        SNDFILE* file = sf_open(f.path.c_str(), SFM_READ, &info);
        if (!file)
            continue;
        const double start = CpuSeconds();
        for (int64_t left = static_cast<int64_t>(seconds) * f.rate; left > 0;) {
            const sf_count_t got = sf_readf_float(file, buffer.data(), std::min<int64_t>(left, kCallFrames));
            left -= got;
            if (got < kCallFrames)
                sf_seek(file, 0, SEEK_SET);
        }
        used += CpuSeconds() - start;
        sf_close(file);
    }
    return used;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    testsupport::TempDir dir;
    std::vector<File> tracks, sounds;
    for (int i = 0; i < kTracks; ++i) {
        tracks.push_back({dir / ("track" + std::to_string(i) + ".ogg"), kRate, 2});
        if (!WriteTrack(tracks.back().path, i)) {
            std::fprintf(stderr, "Cannot write %s\n", tracks.back().path.c_str());
            return 1;
        }
    }
    for (int i = 0; i < kSounds; ++i) {
        sounds.push_back({dir / ("sound" + std::to_string(i) + ".wav"), kRate, 1 + i % 2});
        if (!WriteSound(sounds.back().path, i, sounds.back().channels)) {
            std::fprintf(stderr, "Cannot write %s\n", sounds.back().path.c_str());
            return 1;
        }
    }
    std::vector<File> all = tracks;
    all.insert(all.end(), sounds.begin(), sounds.end());

    const double mixed = MixSeconds(tracks, sounds, seconds) / seconds;
    const double decoded = DecodeSeconds(all, seconds) / seconds;
    std::printf("%d tracks (Ogg Vorbis, looping) + %d sounds (WAV, restarted), %d s at %d Hz stereo\n", kTracks,
                kSounds, seconds, kRate);
    std::printf("mixer:         %.4f CPU s per s of audio (%.1f%% of one core)\n", mixed, 100 * mixed);
    std::printf("decoding only: %.4f CPU s per s of audio (%.1f%% of one core)\n", decoded, 100 * decoded);
    std::printf("ratio:         %.2f\n", decoded > 0 ? mixed / decoded : 0.0);
    return 0;
}
