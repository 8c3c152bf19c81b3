// The screen entity's fades, driven through the entity manager with steps exact in binary,
// and its pause of media children: only direct video, sound and voice children stop.
#include "EntityManager/EntityTestSupport.h"
#include "script/ScriptTestSupport.h"
#include "support/SoundFiles.h"

#include "EntityManager/Entity/Audio/MusicEntity.h"
#include "EntityManager/Entity/Audio/SoundEntity.h"
#include "EntityManager/Entity/Audio/VoiceEntity.h"
#include "EntityManager/Entity/Video/VideoEntity.h"
#include "audio/AudioManager.h"
#include "game/ScreenEntity.h"
#include "host/sound/AudioDevice.h"
#include "host/video/TheoraVideoManager.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::CScreenEntity;
using PelorinEngine::EntityManager;

namespace {

class ScreenEntityTest : public scripttest::ScriptTest {
protected:
    // Adopted by the manager, so that its updates run.
    CScreenEntity* MakeScreen(float opacity = 1.0f, CEntity* parent = nullptr) {
        CScreenEntity* screen = manager->Create<CScreenEntity>("screen");
        screen->SetOpacity(opacity);
        screen->AttachTo(parent);
        manager->Update(0.0f);
        return screen;
    }

    void Run(int updates, float dt) {
        for (int i = 0; i < updates; ++i)
            manager->Update(dt);
    }

    std::unique_ptr<EntityManager> manager = std::make_unique<EntityManager>();
};

struct FadeState {
    float opacity;
    bool showing, hiding, hidden, paused, inRenderList;
};

FadeState StateOf(const CScreenEntity& s) {
    return {s.GetOpacity(), s.IsShowing(), s.IsHiding(), s.IsHidden(), s.IsPaused(), s.IsInRenderList()};
}

void ExpectState(const CScreenEntity& s, const FadeState& want) {
    const FadeState got = StateOf(s);
    EXPECT_EQ(got.opacity, want.opacity);
    EXPECT_EQ(got.showing, want.showing);
    EXPECT_EQ(got.hiding, want.hiding);
    EXPECT_EQ(got.hidden, want.hidden);
    EXPECT_EQ(got.paused, want.paused);
    EXPECT_EQ(got.inRenderList, want.inRenderList);
}

enum class Start { Show, Hide };

TEST_F(ScreenEntityTest, FadesEndWhereTheUnclampedValueCrossesTheLimit) {
    const struct Case {
        const char* name;
        Start start;
        float opacity, multiplier, dt;
        int updates;
        FadeState after;
    } cases[] = {
        {"show, one step before the end", Start::Show, 0.0f, 1.0f, 0.125f, 7, {0.875f, true, false, false, false, true}},
        {"show ends at exactly 1", Start::Show, 0.0f, 1.0f, 0.125f, 8, {1.0f, false, false, false, false, true}},
        // Ten steps of 0.1 sum to 1.0000001 in floats: the tenth ends the fade, clamped to 1.
        {"show by tenths, ninth step", Start::Show, 0.0f, 1.0f, 0.1f, 9, {0.900000095f, true, false, false, false, true}},
        {"show by tenths, tenth step", Start::Show, 0.0f, 1.0f, 0.1f, 10, {1.0f, false, false, false, false, true}},
        {"hide, one step before the end", Start::Hide, 1.0f, 2.0f, 0.125f, 3, {0.25f, false, true, false, false, true}},
        {"hide ends hidden and paused", Start::Hide, 1.0f, 2.0f, 0.125f, 4, {0.0f, false, false, true, true, false}},
        {"a multiplier of 0 fades for ever", Start::Show, 0.5f, 0.0f, 0.125f, 40, {0.5f, true, false, false, false, true}},
        {"a negative fade-in lowers the opacity", Start::Show, 1.0f, -1.0f, 0.125f, 12, {0.0f, true, false, false, false, true}},
        {"a negative fade-out raises it", Start::Hide, 0.25f, -1.0f, 0.125f, 12, {1.0f, false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScreenEntity* screen = MakeScreen(c.opacity);
        screen->SetFadeSpeedMultiplier(c.multiplier);
        if (c.start == Start::Show)
            screen->ScreenShow();
        else
            screen->ScreenHide();
        Run(c.updates, c.dt);
        ExpectState(*screen, c.after);
        EXPECT_FALSE(screen->IsDestroy());
        EXPECT_FALSE(screen->IsDestroyed());
        screen->Destroy();
        manager->Update(0.0f);
    }
}

TEST_F(ScreenEntityTest, ScreenDestroyFadesOutThenTheManagerDeletesTheScreen) {
    CScreenEntity* screen = MakeScreen();
    const std::weak_ptr<void> life = screen->GetLifeToken();
    CEntity* child = manager->Create<CEntity>();
    child->AttachTo(screen);
    screen->SetFadeSpeedMultiplier(2.0f);
    screen->ScreenDestroy();
    EXPECT_TRUE(screen->IsDestroy());
    EXPECT_TRUE(child->IsPaused()) << "the children stop at once";
    Run(3, 0.125f);
    EXPECT_EQ(screen->GetOpacity(), 0.25f);
    EXPECT_FALSE(screen->IsDestroyed());
    Run(1, 0.125f);
    EXPECT_TRUE(screen->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_FALSE(screen->IsInRenderList());
    EXPECT_FALSE(life.expired());
    manager->Update(0.125f);
    EXPECT_TRUE(life.expired());
}

// The last of show and hide wins; the fade turns where it stands and the stopped children go on.
TEST_F(ScreenEntityTest, ShowDuringAFadeOutTurnsItAroundAndRestartsTheChildren) {
    CScreenEntity* screen = MakeScreen();
    CEntity* child = manager->Create<CEntity>();
    child->AttachTo(screen);
    screen->ScreenHide();
    EXPECT_TRUE(child->IsPaused());
    Run(2, 0.125f);
    EXPECT_EQ(screen->GetOpacity(), 0.75f);
    screen->ScreenShow();
    EXPECT_FALSE(child->IsPaused());
    EXPECT_FALSE(screen->IsHiding());
    Run(1, 0.125f);
    EXPECT_EQ(screen->GetOpacity(), 0.875f);
    Run(1, 0.125f);
    ExpectState(*screen, {1.0f, false, false, false, false, true});

    // A hidden, paused screen comes back only through a show, which fades in from 0.
    screen->ScreenHide();
    Run(8, 0.125f);
    ASSERT_TRUE(screen->IsHidden());
    ASSERT_TRUE(screen->IsPaused());
    screen->ScreenShow();
    ExpectState(*screen, {0.0f, true, false, false, false, true});
    Run(1, 0.125f);
    EXPECT_EQ(screen->GetOpacity(), 0.125f);
}

// The fade starts from the screen opacity, so under a translucent parent the screen's own
// opacity becomes the product on the first fading update.
TEST_F(ScreenEntityTest, TheFadeStartsFromTheScreenOpacity) {
    CEntity* parent = manager->Create<CEntity>();
    parent->SetOpacity(0.5f);
    CScreenEntity* screen = MakeScreen(1.0f, parent);
    screen->ScreenHide();
    Run(1, 0.125f);
    EXPECT_EQ(screen->GetOpacity(), 0.375f);
    // Without a fade the update leaves the opacity alone.
    CScreenEntity* idle = MakeScreen(1.0f, parent);
    Run(2, 0.125f);
    EXPECT_EQ(idle->GetOpacity(), 1.0f);
}

TEST_F(ScreenEntityTest, FocusIsRememberedAndAButtonPressDoesNothing) {
    CScreenEntity* screen = MakeScreen();
    EXPECT_FALSE(screen->IsFocused());
    manager->PushFocus(screen);
    EXPECT_TRUE(screen->IsFocused());
    screen->ButtonPress("bOk");
    manager->PopFocus(screen);
    EXPECT_FALSE(screen->IsFocused());
    ExpectState(*screen, {1.0f, false, false, false, false, true});
}

// ---------------------------------------------------------------- media children

constexpr int kRate = 44100;

// A video entity that records the pause calls it gets; its file does not exist, so it plays
// nothing itself.
class RecordingVideo : public PelorinEngine::CVideoEntity {
public:
    explicit RecordingVideo(std::vector<std::string>& calls)
        : CVideoEntity("no-such-clip.ogv", "", "", false), calls_(calls) {}
    void Stop() override {
        calls_.push_back("video stop");
        CVideoEntity::Stop();
    }
    void Go() override {
        calls_.push_back("video go");
        CVideoEntity::Go();
    }

private:
    std::vector<std::string>& calls_;
};

class ScreenMediaTest : public ScreenEntityTest {
protected:
    void SetUp() override {
        ScreenEntityTest::SetUp();
        const std::string path = dir_ / "tone.wav";
        ASSERT_TRUE(testsound::WriteConstant(path, 0.25f, 2 * kRate, 1, kRate));
        // Two sound tracks: entities of one name share its stream.
        ASSERT_TRUE(audio_->LoadSound(path, "tone", 1.0f));
        ASSERT_TRUE(audio_->LoadSound(path, "deep", 1.0f));
        ASSERT_TRUE(audio_->LoadVoice(path, "tone", 1.0f));
        ASSERT_TRUE(audio_->LoadMusic(path, "tone", 1.0f));
    }
    void TearDown() override {
        manager.reset();
        audio_.reset();
        videoKit_.reset();
        ScreenEntityTest::TearDown();
    }

    testsupport::TempDir dir_;
    // Without workers, so that no thread outlives the test.
    std::unique_ptr<host::TheoraVideoManager> videoKit_ = std::make_unique<host::TheoraVideoManager>(0);
    std::unique_ptr<PelorinEngine::AudioManager> audio_ =
        std::make_unique<PelorinEngine::AudioManager>(host::AudioDevice::OpenManual(kRate, 2));
};

TEST_F(ScreenMediaTest, StopPausesOnlyDirectVideoSoundAndVoiceChildren) {
    using namespace PelorinEngine;
    CScreenEntity* screen = MakeScreen();
    const auto attach = [&](auto* entity, CEntity* parent) {
        entity->AttachTo(parent);
        return entity;
    };
    std::vector<std::string> calls;
    auto* sound = attach(manager->Create<CSoundEntity>("tone"), screen);
    auto* voice = attach(manager->Create<CVoiceEntity>("tone"), screen);
    auto* music = attach(manager->Create<CMusicEntity>("tone"), screen);
    attach(manager->Create<RecordingVideo>(calls), screen);
    auto* plain = attach(manager->Create<CEntity>(), screen);
    auto* deeper = attach(manager->Create<CSoundEntity>("deep"), plain);
    for (CSoundEntity* s : std::initializer_list<CSoundEntity*>{sound, voice, deeper})
        s->PlaySound(true);
    music->PlayMusic(false);
    manager->Update(0.0f);

    screen->Stop();
    EXPECT_TRUE(screen->IsPaused());
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_TRUE(deeper->IsPlaying()) << "a sound below another child keeps playing";
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(calls, std::vector<std::string>{"video stop"});
    // The screen's own pause reaches every descendant's updates, but only the media children
    // were stopped themselves.
    for (CEntity* e : {static_cast<CEntity*>(music), plain}) {
        e->Detach();
        EXPECT_FALSE(e->IsPaused());
        e->AttachTo(screen);
    }

    screen->Go();
    EXPECT_FALSE(screen->IsPaused());
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(calls, (std::vector<std::string>{"video stop", "video go"}));
}

// ScreenHide and ScreenDestroy stop every direct child, whatever its kind; ScreenShow starts
// each again through the child's own Go, so a child screen resumes its media too.
TEST_F(ScreenMediaTest, HideStopsEveryChildAndShowResumesNestedScreens) {
    using namespace PelorinEngine;
    CScreenEntity* screen = MakeScreen();
    CScreenEntity* inner = MakeScreen();
    inner->AttachTo(screen);
    auto* sound = manager->Create<CSoundEntity>("tone");
    sound->AttachTo(inner);
    auto* music = manager->Create<CMusicEntity>("tone");
    music->AttachTo(screen);
    sound->PlaySound(true);
    manager->Update(0.0f);

    screen->ScreenHide();
    EXPECT_FALSE(sound->IsPlaying()) << "the inner screen's Stop pauses its sound";
    music->Detach();
    EXPECT_TRUE(music->IsPaused()) << "ScreenHide stops children of every kind";
    music->AttachTo(screen);

    screen->ScreenShow();
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FALSE(inner->IsPaused());
    music->Detach();
    EXPECT_FALSE(music->IsPaused());
}

} // namespace
