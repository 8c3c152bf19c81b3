// The video kit under ThreadSanitizer: clips decoded by 1 to 4 workers (which share out the
// conversion of large frames) while the caller plays, seeks, resizes the queue, changes the
// worker count and destroys clips and the manager in the middle of decoding.

#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraVideoClip.h"
#include "host/video/TheoraVideoFrame.h"
#include "host/video/TheoraVideoManager.h"
#include "support/Files.h"
#include "support/TheoraClips.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using host::TheoraFileDataSource;
using host::TheoraOutputMode;
using host::TheoraVideoClip;
using host::TheoraVideoFrame;
using host::TheoraVideoManager;

namespace {

testvideo::ClipSpec Moving(int width, int height, int frames, bool pagePerFrame) {
    testvideo::ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = frames;
    spec.fpsNumerator = 25;
    spec.pagePerFrame = pagePerFrame;
    spec.keyframeInterval = 8;
    spec.pixel = [](int n, int x, int y) {
        return testvideo::YCbCr{static_cast<uint8_t>((x + y + n * 7) % 220 + 16), 128, static_cast<uint8_t>(64 + n)};
    };
    return spec;
}

// Reads every byte of a frame, as the caller's upload would.
uint32_t Checksum(const TheoraVideoFrame& frame) {
    uint32_t sum = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width() * 4; ++x)
            sum += frame.Buffer()[y * frame.Stride() + x];
    return sum;
}

TEST(VideoKitStress, DecodeSeekUpdateAndDestroyFromManyThreads) {
    testsupport::TempDir dir;
    const std::string paths[] = {dir / "small.ogv", dir / "medium.ogv", dir / "paged.ogv", dir / "banded.ogv"};
    ASSERT_TRUE(testvideo::WriteClip(paths[0], Moving(64, 48, 40, false)));
    ASSERT_TRUE(testvideo::WriteClip(paths[1], Moving(320, 176, 30, false)));
    ASSERT_TRUE(testvideo::WriteClip(paths[2], Moving(96, 64, 50, true)));
    // Large enough for its frames' conversion to be shared out among the workers.
    ASSERT_TRUE(testvideo::WriteClip(paths[3], Moving(400, 336, 20, false)));

    for (int workers = 1; workers <= 4; ++workers) {
        SCOPED_TRACE(workers);
        auto manager = std::make_unique<TheoraVideoManager>(workers);
        std::vector<std::shared_ptr<TheoraVideoClip>> clips;
        for (int round = 0; round < 2; ++round)
            for (const std::string& path : paths) {
                clips.push_back(manager->CreateClip(std::make_unique<TheoraFileDataSource>(path),
                                                    TheoraOutputMode::BGRX, 2 + round * 4, false));
                ASSERT_TRUE(clips.back());
                clips.back()->Play();
            }
        uint32_t sink = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int step = 0; step < 300 && std::chrono::steady_clock::now() < deadline; ++step) {
            for (size_t i = 0; i < clips.size(); ++i) {
                TheoraVideoClip* clip = clips[i].get();
                if (!clip)
                    continue;
                clip->Update(0.02f);
                if (TheoraVideoFrame* frame = clip->NextFrame()) {
                    EXPECT_EQ(frame->Width(), clip->Width());
                    EXPECT_EQ(frame->Height(), clip->Height());
                    sink += Checksum(*frame);
                    clip->PopFrame();
                }
                if ((step + static_cast<int>(i)) % 37 == 0)
                    clip->Seek(static_cast<float>((step * 13 + static_cast<int>(i)) % 20) * 0.07f);
                if ((step + static_cast<int>(i)) % 53 == 0)
                    clip->SetPrecachedFrames(1 + (step % 7));
                if (clip->IsDone())
                    clip->Restart();
                clip->UpdateToNextFrame();
            }
            if (step == 100)
                manager->SetWorkerThreads(workers % 4 + 1);
            if (step == 150)
                manager->DestroyClip(clips[1]);  // while the workers decode it
            if (step == 200)
                manager->SetWorkerThreads(workers);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        EXPECT_GT(sink, 0u);
        // The manager goes first, its workers mid-frame; the clips carry on without it.
        manager.reset();
        for (auto& clip : clips)
            if (clip) {
                clip->Seek(0.1f);
                EXPECT_NE(clip->NextFrame(), nullptr);
            }
    }
}

} // namespace
