/*
 * Plays a Theora clip through a sprite backed by a texture. Open makes the clip, then the texture,
 * then the sprite; Update passes time to the clip and uploads a due frame, and Render draws
 * whatever was uploaded last. state_ gates the playback, and DestroyVideo drops clip_ and sprite_,
 * whose null checks turn later calls into no-ops. Pixels reach the texture only through
 * UploadVideoFrame, while AwaitFrame lets the first-frame and last-frame calls block until there
 * is something to upload.
 */
#include "EntityManager/Entity/Video/VideoEntity.h"

#include "EntityManager/Entity/Audio/SoundEntity.h"
#include "EntityManager/Entity/Audio/VoiceEntity.h"
#include "EntityManager/Entity/Video/VideoFrameWriter.h"
#include "EntityManager/Entity/Video/VideoMask.h"
#include "EntityManager/EntityManager.h"
#include "audio/AudioManager.h"
#include "foundation/LogWriter.h"
#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraVideoClip.h"
#include "host/video/TheoraVideoFrame.h"
#include "host/video/TheoraVideoManager.h"
#include "platform/PGEHost.h"
#include "platform/pgeSprite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace PelorinEngine {
namespace {

constexpr int kDefaultWorkers = 4;
// Below this frame rate the video advances every second frame with both frames' time.
constexpr float kCatchUpFps = 24.0f;
// A main-thread wait for a frame gives up after this, so a stalled clip cannot hang the game.
constexpr std::chrono::milliseconds kFrameWait{2000};
constexpr std::chrono::milliseconds kPoll{1};

// Stays null while SharedVideoManager finds a live manager made elsewhere, so ShutDownVideoManager
// ends only a manager that was made here.
std::unique_ptr<host::TheoraVideoManager>& OwnedManager() {
    static std::unique_ptr<host::TheoraVideoManager> manager;
    return manager;
}

} // namespace

host::TheoraVideoManager& SharedVideoManager() {
    if (host::TheoraVideoManager* live = host::TheoraVideoManager::Instance())
        return *live;
    OwnedManager() = std::make_unique<host::TheoraVideoManager>(kDefaultWorkers);
    return *OwnedManager();
}

void ShutDownVideoManager() { OwnedManager().reset(); }

CVideoEntity::CVideoEntity(const std::string& videoFile, const std::string& soundFile,
                           const std::string& voiceFile, bool alphaSideBySide)
    : videoFile_(videoFile), soundFile_(soundFile), voiceFile_(voiceFile), sideBySide_(alphaSideBySide) {
    // A video that failed to open gets no track entities, so sound_ and voice_ stay null along
    // with clip_.
    if (Open())
        AddTrackEntities();
}

CVideoEntity::~CVideoEntity() {
    // The tracks were attached to this entity as their parent, so they go before anything else is
    // taken down. DestroyVideo then returns at once if it has already been called.
    sound_.reset();
    voice_.reset();
    DestroyVideo();
}

bool CVideoEntity::Open() {
    CLogWriter& log = CLogWriter::GetInstance();
    std::string error;
    clip_ = SharedVideoManager().CreateClip(std::make_unique<host::TheoraFileDataSource>(videoFile_),
                                            host::TheoraOutputMode::BGRX, precachedFrames_, false, &error);
    if (!clip_) {
        log.Error(error);
        return false;
    }
    clipWidth_ = clip_->Width();
    clipHeight_ = clip_->Height();
    // Side by side, a 1280-pixel frame carries a 640-pixel picture and its alpha in the other
    // half, so the texture is asked for at half the clip's width. clipWidth_ keeps the full 1280
    // for the masks.
    width_ = sideBySide_ ? clipWidth_ / 2 : clipWidth_;
    height_ = clipHeight_;
    PGE* pge = pgeInstance();
    texture_ = pge ? pge->Texture_Create(width_, height_) : 0;
    if (!texture_) {
        log.Error("Can't create a texture for video file '" + videoFile_ + "'");
        DestroyVideo();
        return false;
    }
    platform_ = pgeSerial();
    // The texture can come back wider than requested. If a 640-pixel picture gets a 1024-pixel
    // texture, width_ becomes 1024 and the frame writer leaves (1024 - 640) / 2 = 192 columns on
    // each side. height_ keeps the clip's height, so the sprite does not show spare rows, and
    // textureRows_ only limits the writing.
    width_ = pge->Texture_GetWidth(texture_, false);
    textureRows_ = pge->Texture_GetHeight(texture_, false);
    const auto w = static_cast<float>(width_), h = static_cast<float>(height_);
    sprite_ = std::make_unique<pgeSprite>(texture_, 0.0f, 0.0f, w, h);
    sprite_->SetHotSpot(w * 0.5f, h * 0.5f);
    return true;
}

void CVideoEntity::AddTrackEntities() {
    AudioManager* audio = GetAudioManager();
    if (!soundFile_.empty()) {
        // The file name doubles as the resource name. A sound already loaded under it is not
        // loaded again, and PlayVideo starts it by the same string.
        if (audio && !audio->HasSound(soundFile_))
            audio->LoadSound(soundFile_, soundFile_, 1.0f);
        sound_ = std::make_unique<CSoundEntity>(soundFile_);
        sound_->AttachTo(this);
    }
    if (!voiceFile_.empty()) {
        if (audio && !audio->HasVoice(voiceFile_))
            audio->LoadVoice(voiceFile_, voiceFile_, 1.0f);
        voice_ = std::make_unique<CVoiceEntity>(voiceFile_);
        voice_->AttachTo(this);
    }
}

// The serial recorded in Open must still match. If it differs, texture_ belongs to an earlier
// platform, so callers get null and neither draw, lock nor free it. Zero means that no texture was
// ever made.
PGE* CVideoEntity::Platform() const { return platform_ != 0 && platform_ == pgeSerial() ? pgeInstance() : nullptr; }

void CVideoEntity::Update(float dt) {
    if (state_ != Playback::Playing || !clip_)
        return;
    // At 20 frames per second, one call stores 0.05 s and returns, and the next adds it to its own
    // 0.05 s and moves the clip by 0.10 s. This branch comes first and does not ask the frame
    // rate, so two playing updates in a row are never both held back.
    if (catchingUp_) {
        dt += savedTime_;
        savedTime_ = 0.0f;
        catchingUp_ = false;
    } else {
        PGE* pge = Platform();
        if (pge && pge->Timer_GetFPS() < kCatchUpFps) {
            catchingUp_ = true;
            savedTime_ += dt;
            return;
        }
    }
    clip_->Update(dt);
    if (host::TheoraVideoFrame* frame = clip_->NextFrame())
        UploadVideoFrame(*frame);
    if (!clip_->IsDone())
        return;
    // Damage also ends a clip, so it is reported here, before the loop and stop paths part.
    ReportDamage();
    // A loop rewinds only the clip. The tracks repeat by their own flag, which PlayVideo or
    // SetLoop gave them.
    if (loop_) {
        clip_->Restart();
        return;
    }
    if (hideOnStop_)
        Hide();
    // In Ended, IsPlaying and IsVideoPaused are both false, so Go leaves the tracks silent and
    // Update does nothing until the video is played again.
    state_ = Playback::Ended;
    clip_->Pause();
    StopTracks();
}

void CVideoEntity::Render() {
    if (!sprite_ || !Platform())
        return;
    // Opacity is expected between 0 and 1 and the product is truncated: 0.5 gives 127, hence the
    // colour 0x7FFFFFFF. White leaves the picture's own colours unchanged.
    const auto alpha = static_cast<uint32_t>(GetScrOpacity() * 255.0f);
    sprite_->SetColor(alpha << 24 | 0x00FFFFFFu);
    sprite_->RenderEx(GetScrX(), GetScrY(), GetScrAngle(), GetScrScaleX(), GetScrScaleY());
}

// state_ stays Playing through a scene pause, which is how Go knows that the tracks must resume. A
// video paused by PauseVideo is not Playing, so Go leaves it silent.
void CVideoEntity::Stop() {
    CEntity::Stop();
    if (IsPlaying())
        PauseTracks();
}

void CVideoEntity::Go() {
    CEntity::Go();
    if (!IsPlaying())
        return;
    if (sound_)
        sound_->PlaySound(sound_->IsCyclic());
    if (voice_)
        voice_->PlaySound(voice_->IsCyclic());
}

void CVideoEntity::StopTracks() {
    if (sound_)
        sound_->StopSound();
    if (voice_)
        voice_->StopSound();
}

void CVideoEntity::PauseTracks() {
    if (sound_)
        sound_->PauseSound();
    if (voice_)
        voice_->PauseSound();
}

// Expects the frame that clip_->NextFrame has just returned. Each path pops exactly one frame, so
// callers must neither pop it themselves nor use it afterwards.
void CVideoEntity::UploadVideoFrame(const host::TheoraVideoFrame& frame) {
    PGE* pge = Platform();
    uint32_t* pixels = pge ? pge->Texture_Lock(texture_, false) : nullptr;
    if (!pixels) {
        if (!lockFailureLogged_)
            CLogWriter::GetInstance().Warning("Video file '" + videoFile_ +
                                              "': its texture cannot be locked; frames are skipped");
        lockFailureLogged_ = true;
        // The frame is given up even though it was not shown; otherwise a texture that cannot be
        // locked would hold the clip on this frame.
        clip_->PopFrame();
        return;
    }
    // Side by side wins over a mask: a mask set on such a video is stored but does not change the
    // picture.
    const VideoAlpha alpha = sideBySide_ ? VideoAlpha::SideBySide : useMask_ ? VideoAlpha::Mask : VideoAlpha::Opaque;
    const VideoMaskView mask{mask_.empty() ? nullptr : mask_.data(), clipWidth_, clipHeight_};
    const VideoFrameView view{frame.Buffer(), frame.Width(), frame.Height(), frame.Stride()};
    if (!WriteVideoFrame(view, alpha, mask, pixels, width_, std::min(height_, textureRows_)) && !wideFrameLogged_) {
        CLogWriter::GetInstance().Warning("Video file '" + videoFile_ + "': a frame wider than its texture is skipped");
        wideFrameLogged_ = true;
    }
    clip_->PopFrame();
    pge->Texture_Unlock(texture_);
}

// Asks for a due frame first, and only when there is none moves the clip's time to its next
// decoded frame and asks again, so a waiting frame is not passed over. The frame is returned
// unpopped for UploadVideoFrame. The deadline is checked after an attempt, so at least one is
// made, and the calling thread sleeps between rounds.
host::TheoraVideoFrame* CVideoEntity::AwaitFrame() {
    const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
    for (;;) {
        if (host::TheoraVideoFrame* frame = clip_->NextFrame())
            return frame;
        clip_->UpdateToNextFrame();
        if (host::TheoraVideoFrame* frame = clip_->NextFrame())
            return frame;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kPoll);
    }
    CLogWriter::GetInstance().Warning("Video file '" + videoFile_ + "': no frame was decoded within " +
                                      std::to_string(kFrameWait.count() / 1000) + " seconds");
    return nullptr;
}

void CVideoEntity::PlayVideo() {
    if (!clip_)
        return;
    // Must be read before state_ becomes Playing, or the first play could not be told from a
    // resume.
    const bool firstPlay = state_ == Playback::Unstarted;
    state_ = Playback::Playing;
    // The tracks start with the value loop_ has at this moment, so a SetLoop made before playing
    // reaches them too.
    if (AudioManager* audio = GetAudioManager()) {
        if (!soundFile_.empty())
            audio->PlaySound(soundFile_, loop_);
        if (!voiceFile_.empty())
            audio->PlayVoice(voiceFile_, loop_);
    }
    clip_->Play();
    Show();
    if (firstPlay)
        SetOnFirstFrame();
}

void CVideoEntity::PauseVideo() {
    if (!clip_)
        return;
    // Staying Unstarted keeps the wait for the first frame for the real first play.
    if (state_ != Playback::Unstarted)
        state_ = Playback::Paused;
    clip_->Pause();
    PauseTracks();
}

void CVideoEntity::RestartVideo() {
    if (!clip_)
        return;
    if (state_ != Playback::Unstarted) {
        clip_->Restart();
        StopTracks();
    }
    PlayVideo();
}

void CVideoEntity::StopVideo() {
    if (!clip_)
        return;
    // The first play uploads the first frame itself; waiting again would show the second.
    const bool firstPlay = state_ == Playback::Unstarted;
    if (!firstPlay) {
        clip_->Restart();
        StopTracks();
    }
    // Stopping means playing briefly and then pausing. After an earlier play the sequence is:
    // rewind the clip, silence the tracks, play, wait for the first frame and upload it, pause.
    PlayVideo();
    if (!firstPlay)
        SetOnFirstFrame();
    PauseVideo();
    // Hiding has to come last, because PlayVideo has just called Show.
    if (hideOnStop_)
        Hide();
}

float CVideoEntity::UpdateToNextFrame() { return clip_ ? clip_->UpdateToNextFrame() : 0.0f; }

void CVideoEntity::SetOnFirstFrame() {
    if (!clip_)
        return;
    if (host::TheoraVideoFrame* frame = AwaitFrame())
        UploadVideoFrame(*frame);
}

void CVideoEntity::SetOnLastFrame() {
    if (!clip_)
        return;
    // Drops frames decoded ahead of the old position, so that AwaitFrame does not pick up one from
    // before the seek. With 8 precached frames this makes 18 pops.
    for (int i = clip_->PrecachedFrames() + 10; i > 0; --i)
        clip_->PopFrame();
    const float fps = clip_->Fps();
    // Frames count from 0: a clip of 250 frames at 25 per second seeks to 249 / 25 = 9.96 s. A
    // count of 0 is held at frame 0, and a frame rate of 0 seeks to the start instead of dividing
    // by it.
    const auto last = static_cast<float>(std::max<int64_t>(clip_->FrameCount() - 1, 0));
    // One seek: the wait polls for its frame rather than seeking again.
    clip_->Seek(fps > 0.0f ? last / fps : 0.0f);
    if (host::TheoraVideoFrame* frame = AwaitFrame())
        UploadVideoFrame(*frame);
}

bool CVideoEntity::IsDone() { return !clip_ || clip_->IsDone(); }

void CVideoEntity::ReportDamage() {
    const std::optional<host::TheoraDamage> damage = clip_->Damage();
    // A looping clip comes through here at the end of every pass, so the flag keeps the same
    // damage from filling the log.
    if (!damage || damageLogged_)
        return;
    damageLogged_ = true;
    const float fps = clip_->Fps();
    char where[128];
    std::snprintf(where, sizeof where, "frame %lld (%.2f s), byte offset %llu", static_cast<long long>(damage->frame),
                  fps > 0.0f ? static_cast<double>(damage->frame) / fps : 0.0,
                  static_cast<unsigned long long>(damage->offset));
    CLogWriter::GetInstance().Warning("Video file '" + videoFile_ + "' is damaged: decoding stopped at " + where +
                                      ", where the clip ends");
}

void CVideoEntity::RebuildSoftEdgeMask() { mask_ = BuildSoftEdgeMask(clipWidth_, clipHeight_, softX_, softY_); }

// Passing false only turns the use of the mask off. The soft-edge mask is rebuilt either way and
// replaces an image set by SetMask.
void CVideoEntity::SetSoftEdges(bool soft) {
    if (!clip_)
        return;
    useMask_ = soft;
    RebuildSoftEdgeMask();
}

void CVideoEntity::SetSoftSizeXY(int x, int y) {
    if (!clip_)
        return;
    useMask_ = true;
    // Sizes below 1 are raised to 1, because the fade divides by them.
    softX_ = x > 0 ? x : 1;
    softY_ = y > 0 ? y : 1;
    RebuildSoftEdgeMask();
}

void CVideoEntity::SetBlendMode(int mode) {
    if (sprite_)
        sprite_->SetBlendMode(mode);
}

void CVideoEntity::SetMask(const std::string& path) {
    if (!clip_)
        return;
    useMask_ = true;
    mask_ = MaskFromTexture(FindMaskTexture(path), clipWidth_, clipHeight_);
}

void CVideoEntity::Seek(float seconds) {
    if (clip_)
        clip_->Seek(seconds);
}

float CVideoEntity::GetDuration() const { return clip_ ? clip_->Duration() : 0.0f; }

float CVideoEntity::GetTimePosition() const { return clip_ ? clip_->TimePosition() : 0.0f; }

void CVideoEntity::SetLoop(bool loop) {
    if (!clip_)
        return;
    loop_ = loop;
    if (sound_)
        sound_->SetCyclic(loop);
    if (voice_)
        voice_->SetCyclic(loop);
}

void CVideoEntity::SetPlaybackSpeed(float speed) {
    if (clip_)
        clip_->SetPlaybackSpeed(speed);
}

void CVideoEntity::SetNumPrecachedFrames(int count) {
    if (!clip_)
        return;
    precachedFrames_ = count;
    clip_->SetPrecachedFrames(count);
}

void CVideoEntity::SetNumWorkerThreads(int count) {
    if (!clip_)
        return;
    workerThreads_ = count;
    if (host::TheoraVideoManager* manager = host::TheoraVideoManager::Instance())
        manager->SetWorkerThreads(count);
}

void CVideoEntity::DestroyVideo() {
    if (state_ == Playback::Released)
        return;
    // Set before anything is released, so a second call, such as the destructor's after an
    // explicit one, returns at once.
    state_ = Playback::Released;
    if (clip_) {
        clip_->Pause();
        // The clip may outlive the manager that made it; then it is only let go.
        if (host::TheoraVideoManager* manager = host::TheoraVideoManager::Instance())
            manager->DestroyClip(clip_);
        clip_.reset();
    }
    // The sprite draws from the texture, so it goes first. If the platform is gone or replaced,
    // the texture handle is only forgotten.
    sprite_.reset();
    if (texture_) {
        if (PGE* pge = Platform())
            pge->Texture_Free(texture_);
        texture_ = 0;
    }
}

CVideoEntity* CreateVideoEntity(const std::string& videoFile, const std::string& soundFile,
                                const std::string& voiceFile, bool alphaSideBySide) {
    return EntityManager::Require().Create<CVideoEntity>(videoFile, soundFile, voiceFile, alphaSideBySide);
}

namespace {

template <typename Action>
void ForVideosUnderRunningParents(EntityManager& manager, Action action) {
    for (std::size_t i = 0; i < manager.GetEntityCount(); ++i) {
        auto* video = dynamic_cast<CVideoEntity*>(manager.GetEntity(i));
        // A video without a parent is passed over, so focus changes leave it as it is.
        if (video && video->GetParent() && !video->GetParent()->IsPaused())
            action(*video);
    }
}

} // namespace

void StopVideosAtFocusLoss(EntityManager& manager) {
    ForVideosUnderRunningParents(manager, [](CVideoEntity& video) { video.Stop(); });
}

void GoVideosAtFocusGain(EntityManager& manager) {
    ForVideosUnderRunningParents(manager, [](CVideoEntity& video) { video.Go(); });
}

} // namespace PelorinEngine
