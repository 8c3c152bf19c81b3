// A 1024×768 Theora clip decoded and shown the way the game shows video: the video kit
// decodes on its worker threads, and the main thread takes each due frame and copies it into
// a locked texture of the renderer, which uploads it. Next to it, libtheora alone decodes the
// same clip on one thread (packet in, picture out, no colour conversion), the fastest simple
// form of the same decoding, in the same run.
//
// It prints decoded frames per second of both, and the main thread's milliseconds per frame
// spent on video while the clip plays in real time at 60 game frames per second.
//
//   SDL_VIDEODRIVER=offscreen ./video_bench [passes] [clip.ogv]
//
// Without a clip it writes the sample's intro (drawn by the video tool) to a temporary folder.

#include "BenchSupport.h"
#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraVideoClip.h"
#include "host/video/TheoraVideoFrame.h"
#include "host/video/TheoraVideoManager.h"
#include "platform/PGE.h"
#include "platform/pgeSprite.h"
#include "tools/common/FolderFiles.h"
#include "tools/videoenc/SceneClips.h"

#include <epoxy/gl.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Decoded {
    int frames = 0;
    double seconds = 0;
};

// libtheora alone, on a file already in memory: every page of the Theora stream, every
// packet through th_decode_packetin and th_decode_ycbcr_out.
Decoded DecodeWithTheoraAlone(const std::string& file) {
    const Clock::time_point start = Clock::now();
    Decoded result;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(file.size()));
    std::memcpy(buffer, file.data(), file.size());
    ogg_sync_wrote(&sync, static_cast<long>(file.size()));

    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    th_info_init(&info);
    th_comment_init(&comment);
    ogg_stream_state stream;
    bool found = false;
    ogg_page page;
    ogg_packet packet;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!found && ogg_page_bos(&page)) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            ogg_stream_pagein(&stream, &page);
            found = ogg_stream_packetpeek(&stream, &packet) == 1 && packet.bytes >= 7 &&
                    std::memcmp(packet.packet, "\x80theora", 7) == 0;
            if (!found)
                ogg_stream_clear(&stream);
            continue;
        }
        if (!found || ogg_page_serialno(&page) != stream.serialno)
            continue;
        ogg_stream_pagein(&stream, &page);
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (!decoder) {
                const int header = th_decode_headerin(&info, &comment, &setup, &packet);
                if (header > 0)
                    continue;
                decoder = th_decode_alloc(&info, setup);
                if (!decoder)
                    break;
            }
            ogg_int64_t granule = 0;
            if (th_decode_packetin(decoder, &packet, &granule) == 0) {
                th_ycbcr_buffer picture;
                th_decode_ycbcr_out(decoder, picture);
                ++result.frames;
            }
        }
    }
    if (found)
        ogg_stream_clear(&stream);
    if (decoder)
        th_decode_free(decoder);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    ogg_sync_clear(&sync);
    result.seconds = Seconds(start);
    return result;
}

// The main thread's share of showing a frame: the copy into the locked texture, and the
// upload on unlocking.
bool CopyIntoTexture(PGE* pge, pgeTexture texture, const host::TheoraVideoFrame& frame) {
    uint32_t* pixels = pge->Texture_Lock(texture, false);
    if (!pixels)
        return false;
    const int width = pge->Texture_GetWidth(texture, false);
    for (int y = 0; y < frame.Height(); ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(width),
                    frame.Buffer() + static_cast<size_t>(y) * static_cast<size_t>(frame.Stride()),
                    static_cast<size_t>(frame.Width()) * 4);
    pge->Texture_Unlock(texture);
    return true;
}

std::shared_ptr<host::TheoraVideoClip> OpenClip(host::TheoraVideoManager& manager, const std::string& path) {
    std::string error;
    auto clip = manager.CreateClip(std::make_unique<host::TheoraFileDataSource>(path), host::TheoraOutputMode::BGRX,
                                   8, false, &error);
    if (!clip)
        std::fprintf(stderr, "%s\n", error.c_str());
    return clip;
}

// As fast as the kit decodes: the clock jumps to each frame as soon as it is queued.
Decoded DecodeWithKit(host::TheoraVideoManager& manager, const std::string& path, PGE* pge, pgeTexture texture) {
    Decoded result;
    auto clip = OpenClip(manager, path);
    if (!clip)
        return result;
    const Clock::time_point start = Clock::now();
    clip->Play();
    // The clock never passes the last frame's showing here, so the count ends the run.
    while (result.frames < clip->FrameCount() && !clip->IsDone()) {
        if (host::TheoraVideoFrame* frame = clip->NextFrame()) {
            CopyIntoTexture(pge, texture, *frame);
            clip->PopFrame();
            ++result.frames;
        } else if (clip->UpdateToNextFrame() == 0.0f) {
            std::this_thread::yield();
        }
    }
    result.seconds = Seconds(start);
    manager.DestroyClip(clip);
    return result;
}

struct RealTime {
    int gameFrames = 0;
    int shown = 0;
    double videoSeconds = 0;     // in the clip's calls, the copy and the upload
    double copySeconds = 0;      // the copy and the upload alone
    double drawWithUpload = 0;   // drawing and presenting on game frames that showed a new video frame
    double drawWithout = 0;      // and on those that did not
};

// The clip played at its own speed inside a 60 Hz game loop that draws it full screen.
RealTime PlayInRealTime(host::TheoraVideoManager& manager, const std::string& path, PGE* pge, pgeTexture texture) {
    RealTime result;
    auto clip = OpenClip(manager, path);
    if (!clip)
        return result;
    pgeSprite sprite(texture, 0, 0, static_cast<float>(clip->Width()), static_cast<float>(clip->Height()));
    const auto tick = std::chrono::microseconds(16667);
    Clock::time_point next = Clock::now();
    clip->Play();
    while (!clip->IsDone()) {
        const Clock::time_point start = Clock::now();
        clip->Update(1.0f / 60.0f);
        bool fresh = false;
        if (host::TheoraVideoFrame* frame = clip->NextFrame()) {
            const Clock::time_point copyStart = Clock::now();
            fresh = CopyIntoTexture(pge, texture, *frame);
            result.copySeconds += Seconds(copyStart);
            clip->PopFrame();
            ++result.shown;
        }
        result.videoSeconds += Seconds(start);
        const Clock::time_point drawStart = Clock::now();
        pge->Gfx_BeginScene();
        pge->Gfx_Clear(0xFF000000);
        sprite.Render(0, 0);
        pge->Gfx_EndScene();
        glFinish();
        (fresh ? result.drawWithUpload : result.drawWithout) += Seconds(drawStart);
        ++result.gameFrames;
        next += tick;
        std::this_thread::sleep_until(next);
    }
    manager.DestroyClip(clip);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? bench::FramesFromArguments(argc, argv) : 2;
    std::string path = argc > 2 ? argv[2] : "";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "pelorin_video_bench";
    if (path.empty()) {
        std::filesystem::create_directories(folder);
        const videoenc::SceneClip intro = videoenc::SampleClips().front();
        path = (folder / intro.file).string();
        std::printf("Writing %s ...\n", path.c_str());
        if (!videoenc::WriteScene(path, intro)) {
            std::fprintf(stderr, "Cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::string file;
    if (!tools::ReadWhole(path, file)) {
        std::fprintf(stderr, "Cannot read %s\n", path.c_str());
        return 1;
    }

    PGE* pge = bench::StartPlatform(1024, 768);
    if (!pge)
        return 1;
    int width = 0, height = 0, clipFrames = 0;
    float fps = 0;
    {
        host::TheoraVideoManager probe(0);
        auto clip = OpenClip(probe, path);
        if (!clip)
            return 1;
        width = clip->Width();
        height = clip->Height();
        clipFrames = static_cast<int>(clip->FrameCount());
        fps = clip->Fps();
    }
    std::printf("%s: %d x %d, %d frames at %.3g fps, %zu bytes\n", path.c_str(), width, height, clipFrames, fps,
                file.size());
    const pgeTexture texture = pge->Texture_Create(width, height);

    // The entity's manager: four workers.
    host::TheoraVideoManager manager(4);
    std::printf("%5s %12s %12s %8s %18s %14s %14s %14s %10s\n", "pass", "theora fps", "kit fps", "ratio",
                "main ms/game frame", "main ms/shown", "copy ms/shown", "upload in draw", "shown");
    for (int pass = 0; pass < passes; ++pass) {
        const Decoded alone = DecodeWithTheoraAlone(file);
        const Decoded kit = DecodeWithKit(manager, path, pge, texture);
        const RealTime play = PlayInRealTime(manager, path, pge, texture);
        const int without = play.gameFrames - play.shown;
        const double upload = play.shown && without
                                  ? 1000 * (play.drawWithUpload / play.shown - play.drawWithout / without)
                                  : 0.0;
        const int shown = std::max(play.shown, 1);
        std::printf("%5d %12.1f %12.1f %8.3f %18.3f %14.3f %14.3f %14.3f %6d/%d\n", pass + 1,
                    alone.frames / alone.seconds, kit.frames / kit.seconds,
                    (kit.frames / kit.seconds) / (alone.frames / alone.seconds),
                    1000 * play.videoSeconds / std::max(play.gameFrames, 1), 1000 * play.videoSeconds / shown,
                    1000 * play.copySeconds / shown, upload, play.shown, clipFrames);
    }
    pge->Texture_Free(texture);
    pge->Release();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
