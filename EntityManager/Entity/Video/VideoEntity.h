#pragma once
// An Ogg Theora video played into a texture and drawn as a sprite centred on the entity's
// screen position, with its alpha from the right half of each frame (side by side), a soft-edge
// or image mask, or opaque; a sound file and a voice file can play along. The playback kit's
// workers decode ahead; the entity feeds the clip its time, takes the due frames and uploads
// them, all on the main thread.

#include "EntityManager/Entity.h"
#include "platform/PGE.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class pgeSprite;

namespace host {
class TheoraVideoClip;
class TheoraVideoFrame;
class TheoraVideoManager;
} // namespace host

namespace PelorinEngine {

class CSoundEntity;
class CVoiceEntity;
class EntityManager;

class CVideoEntity : public CEntity {
public:
    // Empty sound or voice names mean none. A video that cannot be opened, or whose texture
    // cannot be made, gives an inert entity: an Error names the file, IsDone answers true and
    // every other call does nothing.
    CVideoEntity(const std::string& videoFile, const std::string& soundFile, const std::string& voiceFile,
                 bool alphaSideBySide);
    ~CVideoEntity() override;

    // Advances the clip while playing (below 24 frames per second, every second frame by both
    // frames' time) and uploads the frame that has come due; at the end it loops or stops.
    void Update(float dt) override;
    void Render() override;
    // The scene pause: the tracks of a playing video pause until Go plays them again.
    void Stop() override;
    void Go() override;

    void PlayVideo();
    void PauseVideo();
    // Back to the start, playing.
    void RestartVideo();
    // Back to the start, paused on the first frame.
    void StopVideo();
    // Moves the clip's time to its next decoded frame; the time moved, 0 when none is ready.
    float UpdateToNextFrame();
    // Wait (2 seconds at most) for the clip's next frame and upload it.
    void SetOnFirstFrame();
    // Seeks to the last frame, waits for it as SetOnFirstFrame does and uploads it.
    void SetOnLastFrame();
    bool IsDone();
    void SetSoftEdges(bool soft);
    void SetSoftSizeXY(int x, int y);
    void SetBlendMode(int mode);
    // The alpha of the mask image at that path, pixel for clip pixel.
    void SetMask(const std::string& path);
    void Seek(float seconds);
    float GetDuration() const;
    float GetTimePosition() const;
    bool IsPlaying() const { return state_ == Playback::Playing; }
    // The video's own pause ("PauseVideo"), not the scene pause of IsPaused; a video not yet
    // played counts as paused, one that has ended or was released does not.
    bool IsVideoPaused() const { return state_ == Playback::Unstarted || state_ == Playback::Paused; }
    void SetLoop(bool loop);
    void SetHideOnStop(bool hide) { hideOnStop_ = hide; }
    void SetPlaybackSpeed(float speed);
    void SetNumPrecachedFrames(int count);
    // Applies to every clip of the shared manager.
    void SetNumWorkerThreads(int count);
    // Releases the clip, sprite and texture; the entity plays and draws nothing afterwards.
    void DestroyVideo();

    // The texture every frame goes into (0 once released), its width, which the platform may
    // have made wider than the picture, and the clip's height.
    pgeTexture GetTexture() const { return texture_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    pgeSprite* GetSprite() const { return sprite_.get(); }
    // One byte per clip pixel while a mask has been set; empty otherwise.
    const std::vector<uint8_t>& GetMask() const { return mask_; }
    bool IsUsingMask() const { return useMask_; }
    int GetSoftSizeX() const { return softX_; }
    int GetSoftSizeY() const { return softY_; }
    bool IsLooping() const { return loop_; }
    CSoundEntity* GetSoundEntity() const { return sound_.get(); }
    CVoiceEntity* GetVoiceEntity() const { return voice_.get(); }

private:
    // Where the playback is. Only the first play out of Unstarted waits for the first frame.
    enum class Playback {
        Unstarted,  // never played (a pause before the first play stays here)
        Playing,
        Paused,     // by PauseVideo or StopVideo, after a play
        Ended,      // ran to its end without looping
        Released,   // DestroyVideo ran: nothing plays or draws again
    };

    bool Open();
    void AddTrackEntities();
    // The frame, or null after waiting 2 seconds in vain (with a Warning).
    host::TheoraVideoFrame* AwaitFrame();
    void UploadVideoFrame(const host::TheoraVideoFrame& frame);
    // The platform the texture was made on, while it lives.
    PGE* Platform() const;
    void StopTracks();
    void PauseTracks();
    void RebuildSoftEdgeMask();
    // Once per entity: a clip that ended early on damage says where.
    void ReportDamage();

    std::shared_ptr<host::TheoraVideoClip> clip_;
    std::unique_ptr<CSoundEntity> sound_;
    std::unique_ptr<CVoiceEntity> voice_;
    std::unique_ptr<pgeSprite> sprite_;
    pgeTexture texture_ = 0;
    unsigned platform_ = 0;
    std::vector<uint8_t> mask_;
    std::string videoFile_, soundFile_, voiceFile_;
    int softX_ = 20, softY_ = 20;
    Playback state_ = Playback::Unstarted;
    bool sideBySide_;
    bool useMask_ = false;
    bool loop_ = false;
    bool hideOnStop_ = true;
    // A frame's time is held back because the frame rate is low; savedTime_ holds it.
    bool catchingUp_ = false;
    // Each trouble is logged once per entity.
    bool lockFailureLogged_ = false;
    bool wideFrameLogged_ = false;
    bool damageLogged_ = false;
    int precachedFrames_ = 8;
    int workerThreads_ = 4;
    int clipWidth_ = 0, clipHeight_ = 0;
    int width_ = 0, height_ = 0;
    int textureRows_ = 0;
    float savedTime_ = 0.0f;
};

// Queues a new entity with the current entity manager, which owns it from then on. Throws
// std::logic_error when no entity manager exists.
CVideoEntity* CreateVideoEntity(const std::string& videoFile, const std::string& soundFile,
                                const std::string& voiceFile, bool alphaSideBySide);

// The playback kit's manager every video shares: the live one, or one made here with 4
// workers on first use.
host::TheoraVideoManager& SharedVideoManager();
// Ends the manager made here, joining its workers; clips still held decode on their owner's
// thread from then on. For the engine's end.
void ShutDownVideoManager();

// At focus loss every listed video whose parent chain is not paused gets Stop; at focus gain
// those under the same rule get Go.
void StopVideosAtFocusLoss(EntityManager& manager);
void GoVideosAtFocusGain(EntityManager& manager);

} // namespace PelorinEngine
