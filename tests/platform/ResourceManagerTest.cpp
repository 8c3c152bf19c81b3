// The resource-script manager: objects made on first use and set up from their
// declarations, group 1 loaded ahead, failed loads tried again, and every texture freed
// exactly once however the manager is emptied.
#include "PgeTestSupport.h"
#include "TinyPng.h"

#include "platform/PGEHost.h"
#include "platform/ResourceFiles.h"
#include "platform/ResourceScriptTokenizer.h"
#include "platform/pgeAnimation.h"
#include "platform/pgeDistortionMesh.h"
#include "platform/pgeFont.h"
#include "platform/pgeParticleSystem.h"
#include "platform/pgeResourceManager.h"
#include "platform/resdesc/RAnimation.h"
#include "platform/resdesc/RTexture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace pgetest {
namespace {

using T = ResourceScriptTokenizer;

// T1, A1 and, through its base, A2 are in group 1; the rest are not. The file name with a space
// needs its quotes. none.fnt and none.psi are never written to disk, so the font and the particle
// systems must come about without their files, and Nope is a sprite that is not declared.
const char kScript[] =
    "Texture T1 { filename = \"tex/a b.png\" resgroup = 1 }\n"
    "Texture T2 { filename = t2.png }\n"
    "Sprite S1 { texture = T1 rect = 0,0,4,2 hotspot = 2,1 blendmode = ALPHABLEND, COLORADD "
    "color = 80FFFFFF zorder = 0.25 flip = true,false }\n"
    "Animation A1 { texture = T1 rect = 0,0,1,1 frames = 4 fps = 10 mode = REVERSE, PINGPONG resgroup = 1 }\n"
    "Animation A2 : A1 { fps = 5 }\n"
    "Font F { filename = none.fnt color = FF102030 zorder = 0.75 scale = 2 proportion = 0.5 rotation = 0.25 "
    "tracking = 3 spacing = 1.5 blendmode = COLORADD }\n"
    "Particle P { filename = none.psi sprite = S1 }\n"
    "Particle PNoSprite { filename = none.psi sprite = Nope }\n"
    "Distortion D { texture = T2 rect = 0,0,4,4 mesh = 3,5 color = 11223344 zorder = 0.1 }\n"
    "Target G { size = 64,32 }\n"
    "Sprite SFile { texture = \"Data\\x.png\" }\n";

class ResourceManagerTest : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        // The same small picture serves for all three names; the tests tell the textures apart by
        // handle, not by content.
        for (const char* name : {"tex/a b.png", "t2.png", "Data/x.png"})
            WriteFile(dir_ / name, std::string(std::begin(kTinyPng), std::end(kTinyPng)));
        // The length leaves out the 0 that ends the literal. Building the manager reads the
        // declarations but loads no picture yet.
        manager_ = std::make_unique<pgeResourceManager>(kScript, static_cast<uint32_t>(sizeof kScript - 1));
    }
    // The manager goes first, while the platform and the recording backend can still take back its
    // textures. For a test that has already dropped it, the reset does nothing.
    void TearDown() override {
        manager_.reset();
        ResourceFiles::SetAppFolderForTests("");
        RecordingFixture::TearDown();
    }

    // Counts what the backend holds now, and that includes the surface behind a render target.
    size_t LiveTextures() const { return backend_->textures.size(); }
    // The animation already made for a declaration, without making it.
    pgeAnimation* MadeAnimation(const std::string& name) const {
        // Find looks up a descriptor without loading anything, unlike the Get calls. The cast is
        // right because the lookup is limited to the kind given here.
        const auto* animation = static_cast<const RAnimation*>(manager_->Find(T::kAnimation, name));
        return animation ? animation->Animation() : nullptr;
    }
    // Gives 0 both for a name that is not declared and for a texture that is declared but not
    // loaded yet; tests that need the difference ask Find themselves.
    pgeTexture DeclaredTexture(const std::string& name) const {
        const auto* texture = static_cast<const RTexture*>(manager_->Find(T::kTexture, name));
        return texture ? texture->Texture() : 0;
    }

    TempDir dir_;
    LogCapture log_{dir_};
    std::unique_ptr<pgeResourceManager> manager_;
};

TEST_F(ResourceManagerTest, ObjectsAreMadeOnFirstUseFromTheirDeclarations) {
    EXPECT_EQ(LiveTextures(), 0u);

    pgeSprite* sprite = manager_->GetSprite("S1");
    ASSERT_NE(sprite, nullptr);
    // The second call must return the object made by the first one, not a copy.
    EXPECT_EQ(manager_->GetSprite("S1"), sprite);
    EXPECT_NE(sprite->GetTexture(), 0u);
    EXPECT_EQ(sprite->GetTexture(), DeclaredTexture("T1"));
    float x, y, w, h;
    sprite->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ((std::array<float, 4>{x, y, w, h}), (std::array<float, 4>{0, 0, 4, 2}));
    EXPECT_EQ(sprite->GetHotX(), 2.0f);
    EXPECT_EQ(sprite->GetHotY(), 1.0f);
    // COLORADD adds 1 to the alpha blending value 2. The font below names COLORADD alone and also
    // reads 3, and the mesh, which names no mode, reads 2.
    EXPECT_EQ(sprite->GetBlendMode(), 3);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(sprite->GetColor(corner), 0x80FFFFFFu);
        EXPECT_EQ(sprite->GetZ(corner), 0.25f);
    }
    // Each flag starts as the opposite of what is expected, so a call that failed to write one of
    // them would be noticed.
    bool flipX = false, flipY = true, hotSpotFlip = true;
    sprite->GetFlip(&flipX, &flipY, &hotSpotFlip);
    EXPECT_TRUE(flipX);
    EXPECT_FALSE(flipY);
    EXPECT_FALSE(hotSpotFlip);

    // Reversed: it starts on its last frame, and it waits to be played.
    pgeAnimation* a1 = manager_->GetAnimation("A1");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->GetFrames(), 4);
    EXPECT_EQ(a1->GetMode(), 7);
    EXPECT_EQ(a1->GetFrame(), 3);
    EXPECT_FALSE(a1->IsPlaying());
    EXPECT_EQ(a1->GetSpeed(), 10.0f);
    // A2 takes everything from A1 except the speed, which it sets itself.
    EXPECT_EQ(manager_->GetAnimation("A2")->GetSpeed(), 5.0f);
    EXPECT_EQ(manager_->GetAnimation("S1"), nullptr);  // a sprite is no animation

    pgeFont* font = manager_->GetFont("F");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetColor(), 0xFF102030u);
    EXPECT_EQ(font->GetZ(), 0.75f);
    EXPECT_EQ(font->GetBlendMode(), 3);
    EXPECT_EQ(font->GetScale(), 2.0f);
    EXPECT_EQ(font->GetProportion(), 0.5f);
    EXPECT_EQ(font->GetRotation(), 0.25f);
    EXPECT_EQ(font->GetTracking(), 3.0f);
    EXPECT_EQ(font->GetSpacing(), 1.5f);

    ASSERT_NE(manager_->GetParticleSystem("P"), nullptr);
    // The particle system borrows the very sprite the manager made for S1, which is why sprites
    // have to outlive particle systems when the manager is emptied.
    EXPECT_EQ(manager_->GetParticleSystem("P")->GetSprite(), sprite);
    // An unknown sprite name does not stop the particle system from being made; it just has no
    // sprite.
    ASSERT_NE(manager_->GetParticleSystem("PNoSprite"), nullptr);
    EXPECT_EQ(manager_->GetParticleSystem("PNoSprite")->GetSprite(), nullptr);

    pgeDistortionMesh* mesh = manager_->GetDistortionMesh("D");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetColumns(), 3);
    EXPECT_EQ(mesh->GetRows(), 5);
    EXPECT_EQ(mesh->GetTexture(), DeclaredTexture("T2"));
    EXPECT_EQ(mesh->GetBlendMode(), 2);
    // GetVertex takes the row first. With 3 columns and 5 rows, row 4 and column 2 is the last
    // vertex, so the colour and depth from the script must have reached the far corner of the
    // grid.
    ASSERT_NE(mesh->GetVertex(4, 2), nullptr);
    EXPECT_EQ(mesh->GetVertex(4, 2)->col, 0x11223344u);
    EXPECT_EQ(mesh->GetVertex(4, 2)->z, 0.1f);

    const pgeTarget target = manager_->GetTarget("G");
    ASSERT_NE(target, 0u);
    EXPECT_EQ(manager_->GetTarget("G"), target);

    // A texture name nobody declared is a file of that name, declared once it has loaded.
    EXPECT_EQ(manager_->Find(T::kTexture, "Data\\x.png"), nullptr);
    // Making the sprite is what loads the file and adds the declaration, as the two lookups around
    // it show.
    ASSERT_NE(manager_->GetSprite("SFile"), nullptr);
    EXPECT_NE(manager_->GetSprite("SFile")->GetTexture(), 0u);
    EXPECT_EQ(manager_->GetSprite("SFile")->GetTexture(), DeclaredTexture("Data\\x.png"));

    // T1 is declared, but as a texture. Names are looked up within one kind, so it is as unknown
    // to these calls as Nope.
    for (const char* unknown : {"Nope", "T1"}) {
        EXPECT_EQ(manager_->GetSprite(unknown), nullptr);
        EXPECT_EQ(manager_->GetAnimation(unknown), nullptr);
        EXPECT_EQ(manager_->GetFont(unknown), nullptr);
        EXPECT_EQ(manager_->GetParticleSystem(unknown), nullptr);
        EXPECT_EQ(manager_->GetDistortionMesh(unknown), nullptr);
        EXPECT_EQ(manager_->GetTarget(unknown), 0u);
    }
}

TEST_F(ResourceManagerTest, PrecacheMakesGroupOneOnly) {
    EXPECT_EQ(MadeAnimation("A1"), nullptr);
    EXPECT_TRUE(manager_->PrecacheGroupOne());
    EXPECT_NE(DeclaredTexture("T1"), 0u);
    EXPECT_EQ(DeclaredTexture("T2"), 0u);
    // Both animations use T1, so a single texture serves the two of them.
    EXPECT_EQ(LiveTextures(), 1u);
    ASSERT_NE(MadeAnimation("A1"), nullptr);
    ASSERT_NE(MadeAnimation("A2"), nullptr);  // group 1 from its base
    EXPECT_EQ(MadeAnimation("A1")->GetTexture(), DeclaredTexture("T1"));
    // The animations of group 1 are made; the sprite of group 0 is not, so asking for it
    // loads nothing new.
    const size_t before = LiveTextures();
    EXPECT_NE(manager_->GetSprite("S1"), nullptr);
    EXPECT_EQ(LiveTextures(), before);
}

TEST_F(ResourceManagerTest, AFailedLoadStopsThePrecacheAndIsTriedAgainOnTheNextGet) {
    std::filesystem::remove(dir_ / "tex/a b.png");
    const auto precache = log_.NewEntries([&] { EXPECT_FALSE(manager_->PrecacheGroupOne()); });
    // One line and no more: T1 fails first and the run stops there. Had it gone on, the animations
    // would have asked for T1 again and logged the failure again.
    EXPECT_EQ(precache, (std::vector<std::string>{"Info: Can't load resource: tex/a b.png"}));
    EXPECT_EQ(LiveTextures(), 0u);  // nothing after the failure was made
    EXPECT_EQ(MadeAnimation("A1"), nullptr);
    EXPECT_EQ(MadeAnimation("A2"), nullptr);

    // The sprite is still made, without a texture; its texture is looked for again.
    pgeSprite* withoutTexture = nullptr;
    // The earlier failure is not remembered as final: asking for the sprite tries the file again
    // and logs the same single line.
    EXPECT_EQ(log_.NewEntries([&] { withoutTexture = manager_->GetSprite("S1"); }), precache);
    ASSERT_NE(withoutTexture, nullptr);
    EXPECT_EQ(withoutTexture->GetTexture(), 0u);

    // Once the file is there, the next asker gets it.
    WriteFile(dir_ / "tex/a b.png", std::string(std::begin(kTinyPng), std::end(kTinyPng)));
    // The same manager succeeds now without being rebuilt or purged, because a failed load left
    // nothing behind that would block it.
    EXPECT_TRUE(manager_->PrecacheGroupOne());
    EXPECT_NE(manager_->GetAnimation("A1")->GetTexture(), 0u);
}

TEST_F(ResourceManagerTest, FilesLoadedByNameAreLoadedOnceAndUnknownNamesDeclareNothing) {
    // The 7 is the resource group for the declaration that this load creates. The second call
    // gives no group and finds the texture loaded, so the group stays 7.
    const pgeTexture first = manager_->GetTexture("Data\\x.png", 7);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(manager_->GetTexture("Data\\x.png"), first);
    EXPECT_EQ(LiveTextures(), 1u);
    EXPECT_EQ(manager_->Find(T::kTexture, "Data\\x.png")->ResGroup(), 7);

    EXPECT_EQ(manager_->GetTexture("Data\\missing.png"), 0u);
    // A failed load leaves no declaration, so the name stays free for a later script or another
    // attempt.
    EXPECT_EQ(manager_->Find(T::kTexture, "Data\\missing.png"), nullptr);

    EXPECT_EQ(manager_->GetSprite("Nope"), nullptr);
    // Sprite Nope was asked for in vain just before, and that must not have reserved the name. The
    // texture on the second line was declared by the load above, so that declaration is refused
    // and reported with its line.
    const std::string more = "Sprite Nope { }\nTexture \"Data\\x.png\" { }\n";
    EXPECT_EQ(log_.NewEntries([&] { manager_->ChangeScript(more.c_str(), static_cast<uint32_t>(more.size())); }),
              (std::vector<std::string>{"Info: InternalScript, line 2: Resource 'Data\\x.png' of the same type "
                                        "already has been defined."}));
    EXPECT_NE(manager_->GetSprite("Nope"), nullptr);
    // The first script's declarations are still there.
    EXPECT_NE(manager_->GetSprite("S1"), nullptr);
}

TEST_F(ResourceManagerTest, FreeingAndPurgingFreeEveryTextureExactlyOnce) {
    // Taken before anything is made, so the last check counts just the stray frees caused by this
    // test.
    const uint64_t strayFrees = impl_->StrayTextureFrees();
    ASSERT_NE(manager_->GetSprite("S1"), nullptr);
    ASSERT_NE(manager_->GetDistortionMesh("D"), nullptr);
    ASSERT_NE(manager_->GetSprite("SFile"), nullptr);
    ASSERT_NE(manager_->GetTarget("G"), 0u);
    ASSERT_EQ(LiveTextures(), 4u);  // three textures and the target's surface
    std::set<uint32_t> loaded;  // the textures, not the target's surface
    for (const auto& [id, texture] : backend_->textures)
        loaded.insert(id);
    // A target's surface is listed among the textures but is released together with its target, so
    // its id is taken out to leave the three loaded from files.
    for (const auto& [target, surface] : backend_->targets)
        loaded.erase(surface);
    ASSERT_EQ(loaded.size(), 3u);

    manager_->FreeAllResources();
    EXPECT_EQ(LiveTextures(), 0u);
    EXPECT_TRUE(backend_->targets.empty());
    const auto deletedOnce = [&](uint32_t id) {
        const auto it = backend_->deleteCalls.find(id);
        return it != backend_->deleteCalls.end() && it->second == 1;
    };
    for (uint32_t id : loaded)
        EXPECT_TRUE(deletedOnce(id)) << id;
    // Equal sizes mean that no other id was deleted: the target's surface did not pass through the
    // texture delete call.
    EXPECT_EQ(backend_->deleteCalls.size(), loaded.size());

    // The descriptors stay and make new objects; freeing twice frees nothing twice.
    manager_->FreeAllResources();
    pgeSprite* again = manager_->GetSprite("S1");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetTexture(), 0u);
    // S1 needs T1 alone, so one texture is loaded again and the other two stay unloaded.
    EXPECT_EQ(LiveTextures(), 1u);

    manager_->Purge();
    EXPECT_EQ(LiveTextures(), 0u);
    // Three deletes from before and one for the reloaded T1 make 4. This counts on the backend
    // giving the new texture an id it has not used before.
    EXPECT_EQ(backend_->deleteCalls.size(), loaded.size() + 1);
    for (const auto& [id, calls] : backend_->deleteCalls)
        EXPECT_TRUE(deletedOnce(id)) << id;
    // Purging drops the descriptors as well, so the names are now unknown, whereas after
    // FreeAllResources they could still make new objects.
    EXPECT_EQ(manager_->GetSprite("S1"), nullptr);
    EXPECT_EQ(manager_->Find(T::kTexture, "T1"), nullptr);
    // No free named a texture that was already gone.
    EXPECT_EQ(impl_->StrayTextureFrees(), strayFrees);
}

// Records when it frees its (pretend) object and when it goes.
class RecordingDescriptor final : public ResDesc {
public:
    // The journal is held by reference and written to as late as the destructor, so it must live
    // as long as the descriptor does.
    RecordingDescriptor(std::string name, std::vector<std::string>& journal)
        : ResDesc(std::move(name), ResourceParams{}), journal_(journal) {}
    // Deleting does not free here, so a "free" line in the journal shows that the manager called
    // Free itself.
    ~RecordingDescriptor() override { journal_.push_back("delete " + name_); }
    bool Get(pgeResourceManager&) override { return true; }
    void Free() override { journal_.push_back("free " + name_); }

private:
    std::vector<std::string>& journal_;
};

TEST_F(ResourceManagerTest, WhatHoldsATextureOrSpriteIsFreedBeforeIt) {
    pgeResourceManager manager;
    std::vector<std::string> journal;
    // The kinds are added in an order that matches the expected one neither forwards nor
    // backwards, so the order of freeing must come from the kind and not from the order of adding.
    for (const auto& [kind, name] : std::vector<std::pair<int, std::string>>{
             {T::kTexture, "texture"}, {T::kParticle, "particles"}, {T::kSprite, "sprite"}, {T::kStringTable, "strings"}})
        manager.Add(kind, std::make_unique<RecordingDescriptor>(name, journal));
    manager.Add(T::kSprite, std::make_unique<RecordingDescriptor>("sprite", journal));  // a second one is dropped
    // The refused duplicate is deleted at once and never freed, and the first descriptor keeps its
    // place.
    ASSERT_EQ(journal, std::vector<std::string>{"delete sprite"});
    journal.clear();

    manager.FreeAllResources();
    EXPECT_EQ(journal, (std::vector<std::string>{"free strings", "free particles", "free sprite", "free texture"}));
    journal.clear();
    manager.Purge();
    // Each descriptor is freed and then deleted before the next one is touched. Purge calls Free
    // again although FreeAllResources has just done so, so a descriptor's Free has to cope with
    // having nothing left to free.
    EXPECT_EQ(journal, (std::vector<std::string>{"free strings", "delete strings", "free particles", "delete particles",
                                                 "free sprite", "delete sprite", "free texture", "delete texture"}));
}

TEST_F(ResourceManagerTest, TheManagerGivesBackEveryPlatformReferenceItTook) {
    // Four kinds of object are made so that references taken on behalf of a sprite, a font, a
    // particle system or a mesh would all show up if one were kept.
    ASSERT_NE(manager_->GetSprite("S1"), nullptr);
    ASSERT_NE(manager_->GetFont("F"), nullptr);
    ASSERT_NE(manager_->GetParticleSystem("P"), nullptr);
    ASSERT_NE(manager_->GetDistortionMesh("D"), nullptr);
    manager_.reset();
    EXPECT_EQ(LiveTextures(), 0u);
    // With the fixture's own reference given back, the platform instance goes.
    pge_->Release();
    // Cleared at once, because the object behind it may be gone and TearDown still runs after
    // this. A reference kept by the manager would leave the instance alive and the next check
    // would fail.
    pge_ = nullptr;
    EXPECT_EQ(pgeInstance(), nullptr);
}

} // namespace
} // namespace pgetest
