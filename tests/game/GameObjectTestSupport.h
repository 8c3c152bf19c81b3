#pragma once
// A platform instance on the real renderer (offscreen), an entity manager and a log for the
// game object suites, textures painted texel by texel, and short ways to make objects.

#include "platform/PgeTestSupport.h"
#include "support/Pixels.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/EntityManager.h"
#include "game/GameObject.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gameobjecttest {

using PelorinEngine::CAnimation;
using PelorinEngine::CGameObject;
using PelorinEngine::CResourceManager;
using PelorinEngine::EntityManager;
using TexturePointer = CResourceManager::TexturePointer;

class GameObjectFixture : public pgetest::PgeFixture {
protected:
    void SetUp() override {
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        PgeFixture::SetUp();
        pge_->System_SetStateInt(PGE_SCREENWIDTH, 800);
        pge_->System_SetStateInt(PGE_SCREENHEIGHT, 600);
        Initiate();
        manager_ = std::make_unique<EntityManager>();
        log_ = std::make_unique<pgetest::LogCapture>(dir_);
    }
    void TearDown() override {
        log_.reset();
        manager_.reset();
        textures_.clear();
        PgeFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // A cached texture of the image size whose texels are `texel(x, y)` (0xAARRGGBB). The
    // fixture keeps a handle on it until the end of the test.
    TexturePointer Paint(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& texel) {
        EXPECT_TRUE(WriteBmp24(dir_ / name, w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3, 0)));
        TexturePointer handle = CResourceManager::GetInstance().GetTexture(name, false);
        const pgeTexture tex = handle.Get();
        EXPECT_NE(tex, 0u) << name;
        const int pitch = pge_->Texture_GetWidth(tex, false);
        uint32_t* pixels = pge_->Texture_Lock(tex, false);
        EXPECT_NE(pixels, nullptr) << name;
        if (pixels) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels[static_cast<size_t>(y) * pitch + x] = texel(x, y);
            pge_->Texture_Unlock(tex);
        }
        textures_.push_back(handle);
        return handle;
    }

    // w×h frames on no texture, drawn in the vertex colour, the hot spot at the centre.
    static std::unique_ptr<CAnimation> Solid(float w, float h, uint32_t color, int frames = 1, float fps = 0.0f) {
        auto animation = std::make_unique<CAnimation>(TexturePointer(), frames, fps, 0.0f, 0.0f, w, h);
        animation->SetColor(color);
        animation->SetHotSpot(w / 2, h / 2);
        return animation;
    }

    // The manager owns the object.
    static CGameObject* Make(std::unique_ptr<CAnimation> animation, float x, float y, float angle = 0.0f,
                             float scaleX = 1.0f, float scaleY = 1.0f) {
        return new CGameObject("object", std::move(animation), x, y, 0.0f, angle, scaleX, scaleY);
    }

    // The entries `action` writes to the log ("Warning: …").
    std::vector<std::string> Logged(const std::function<void()>& action) const { return log_->NewEntries(action); }

    pgetest::TempDir dir_;
    std::unique_ptr<EntityManager> manager_;

private:
    std::unique_ptr<pgetest::LogCapture> log_;
    std::vector<TexturePointer> textures_;
};

} // namespace gameobjecttest
