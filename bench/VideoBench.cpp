// A 1024×768 Theora clip decoded and shown the way the game shows video: the video kit
// decodes on its worker threads, and the main thread takes each due frame and copies it into
// a locked texture of the renderer, which uploads it. Next to it, libtheora alone decodes the
// same clip on one thread (packet in, picture out, no colour conversion), the fastest simple
// form of the same decoding, in the same run.
//
// It prints decoded frames per second of both, the processor time per frame of libtheora's
// thread and of the kit's workers (which holds on a busy machine, where the rates do not),
// and the main thread's milliseconds per frame spent on video while the clip plays in real
// time at 60 game frames per second, with the drawing's milliseconds on game frames that show
// a new picture and on those that show the same, median (fastest-slowest). A last row
// plays the clip through the video entity itself, in the platform's own 60 Hz frame loop:
// its Update (clock, due frame, conversion into the locked texture, upload on unlocking)
// is the main thread's cost, on average and on the frames that show a new picture.
//
//   SDL_VIDEODRIVER=offscreen ./video_bench [passes] [clip.ogv]
//
// Without a clip it writes the sample's intro (drawn by the video tool) to a temporary folder.

#include "BenchSupport.h"
#include "EntityManager/Entity/Video/VideoEntity.h"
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
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The calling thread's processor time: on a busy machine the wall clock also counts the time
// other programs held the processor.
double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

struct Decoded {
    int frames = 0;
    double seconds = 0;
    double cpuSeconds = 0;  // processor time of the decoding threads, whatever else runs
};

// libtheora alone, on a file already in memory: every page of the Theora stream, every
// packet through th_decode_packetin and th_decode_ycbcr_out.
Decoded DecodeWithTheoraAlone(const std::string& file) {
    const Clock::time_point start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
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
    result.cpuSeconds = ThreadCpuSeconds() - cpuStart;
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
    // The workers' share: the process's processor time less this thread's.
    const double processStart = ProcessCpuSeconds(), threadStart = ThreadCpuSeconds();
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
    result.cpuSeconds = (ProcessCpuSeconds() - processStart) - (ThreadCpuSeconds() - threadStart);
    manager.DestroyClip(clip);
    return result;
}

struct RealTime {
    int gameFrames = 0;
    int shown = 0;
    double videoSeconds = 0;     // in the clip's calls, the copy and the upload
    double copySeconds = 0;      // the copy and the upload alone
    // Milliseconds of drawing and presenting on each game frame that showed a new video frame,
    // and on each that did not: two sets of noisy timings, compared by their medians.
    std::vector<double> drawWithUpload, drawWithout;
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
        (fresh ? result.drawWithUpload : result.drawWithout).push_back(1000 * Seconds(drawStart));
        ++result.gameFrames;
        next += tick;
        std::this_thread::sleep_until(next);
    }
    manager.DestroyClip(clip);
    return result;
}

struct EntityRun {
    int gameFrames = 0;
    int fresh = 0;               // game frames on which a new picture came due
    double updateSeconds = 0;    // the entity's Update on every game frame
    double freshSeconds = 0;     // and on those of them that showed a new picture
    double freshCpuSeconds = 0;  // the main thread's processor time of those
    double worstFresh = 0;
    double renderSeconds = 0;    // drawing and presenting, for scale
    double playSeconds = 0;
};

// The state the platform's frame and render functions work on.
struct EntityLoop {
    PGE* pge = nullptr;
    PelorinEngine::CVideoEntity* video = nullptr;
    float fps = 0;
    int64_t lastFrame = 0;
    int64_t shownFrame = -1;
    EntityRun run;
};
EntityLoop* g_loop = nullptr;

bool EntityFrame() {
    EntityLoop& loop = *g_loop;
    const float dt = loop.pge->Timer_GetDelta();
    const Clock::time_point start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    loop.video->Update(dt);
    const double cpu = ThreadCpuSeconds() - cpuStart;
    const double seconds = Seconds(start);
    // The clip's clock names the picture on show; a new one came due when its number moved.
    const auto frame = std::min(static_cast<int64_t>(loop.video->GetTimePosition() * loop.fps + 1e-3f), loop.lastFrame);
    loop.run.updateSeconds += seconds;
    if (frame != loop.shownFrame) {
        loop.shownFrame = frame;
        ++loop.run.fresh;
        loop.run.freshSeconds += seconds;
        loop.run.freshCpuSeconds += cpu;
        loop.run.worstFresh = std::max(loop.run.worstFresh, seconds);
    }
    ++loop.run.gameFrames;
    return !loop.video->IsPlaying();
}

bool EntityRender() {
    EntityLoop& loop = *g_loop;
    const Clock::time_point start = Clock::now();
    loop.pge->Gfx_BeginScene();
    loop.pge->Gfx_Clear(0xFF000000);
    loop.video->Render();
    loop.pge->Gfx_EndScene();
    loop.run.renderSeconds += Seconds(start);
    return false;
}

// The clip played by a video entity (opaque, centred on the screen) until it ends.
EntityRun PlayThroughEntity(const std::string& path, float fps, int frames, PGE* pge, int screenWidth,
                            int screenHeight) {
    EntityLoop loop;
    loop.pge = pge;
    PelorinEngine::CVideoEntity video(path, "", "", false);
    if (video.IsDone())
        return loop.run;
    loop.video = &video;
    loop.fps = fps;
    loop.lastFrame = frames - 1;
    video.SetXY(screenWidth * 0.5f, screenHeight * 0.5f);
    g_loop = &loop;
    pge->System_SetStateInt(PGE_FPS, 60);
    pge->System_SetStateFunc(PGE_FRAMEFUNC, EntityFrame);
    pge->System_SetStateFunc(PGE_RENDERFUNC, EntityRender);
    const Clock::time_point start = Clock::now();
    // The first picture is uploaded by PlayVideo itself, outside the frame loop.
    video.PlayVideo();
    loop.shownFrame = 0;
    pge->System_Start();
    loop.run.playSeconds = Seconds(start);
    g_loop = nullptr;
    return loop.run;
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
    std::printf("%5s %12s %12s %8s %14s %14s %18s %14s %14s %24s %24s %10s\n", "pass", "theora fps", "kit fps", "ratio",
                "theora cpu ms", "workers cpu ms", "main ms/game frame", "main ms/shown", "copy ms/shown",
                "draw ms new picture", "draw ms same picture", "shown");
    std::vector<EntityRun> entityRuns;
    for (int pass = 0; pass < passes; ++pass) {
        const Decoded alone = DecodeWithTheoraAlone(file);
        const Decoded kit = DecodeWithKit(manager, path, pge, texture);
        const RealTime play = PlayInRealTime(manager, path, pge, texture);
        const int shown = std::max(play.shown, 1);
        std::printf("%5d %12.1f %12.1f %8.3f %14.3f %14.3f %18.3f %14.3f %14.3f %24s %24s %6d/%d\n", pass + 1,
                    alone.frames / alone.seconds, kit.frames / kit.seconds,
                    (kit.frames / kit.seconds) / (alone.frames / alone.seconds),
                    1000 * alone.cpuSeconds / std::max(alone.frames, 1), 1000 * kit.cpuSeconds / std::max(kit.frames, 1),
                    1000 * play.videoSeconds / std::max(play.gameFrames, 1), 1000 * play.videoSeconds / shown,
                    1000 * play.copySeconds / shown, bench::Format(bench::Summarise(play.drawWithUpload)).c_str(),
                    bench::Format(bench::Summarise(play.drawWithout)).c_str(), play.shown, clipFrames);
        entityRuns.push_back(PlayThroughEntity(path, fps, clipFrames, pge, 1024, 768));
    }
    std::printf("\nThrough the video entity, in the platform's 60 Hz frame loop:\n");
    std::printf("%5s %18s %16s %16s %14s %14s %12s %10s\n", "pass", "main ms/game frame", "main ms/new pic",
                "cpu ms/new pic", "worst new pic", "draw ms/frame", "shown fps", "new pics");
    for (size_t pass = 0; pass < entityRuns.size(); ++pass) {
        const EntityRun& run = entityRuns[pass];
        const int frames = std::max(run.gameFrames, 1), fresh = std::max(run.fresh, 1);
        std::printf("%5zu %18.3f %16.3f %16.3f %14.3f %14.3f %12.1f %6d/%d\n", pass + 1,
                    1000 * run.updateSeconds / frames, 1000 * run.freshSeconds / fresh,
                    1000 * run.freshCpuSeconds / fresh, 1000 * run.worstFresh, 1000 * run.renderSeconds / frames,
                    run.playSeconds > 0 ? (run.fresh + 1) / run.playSeconds : 0.0, run.fresh + 1, clipFrames);
    }
    pge->Texture_Free(texture);
    pge->Release();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
