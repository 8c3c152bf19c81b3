#pragma once
// A platform instance on a recording backend, an entity manager, a render context and a log
// for the composition suites, and short ways to make elements and read what they drew.

#include "platform/PgeTestSupport.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Composition/CompositionElement.h"
#include "EntityManager/Entity/Composition/CompositionSequence.h"
#include "EntityManager/Entity/Effector/AnimationEffectorEx.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/RenderContext.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace compositiontest {

using PelorinEngine::CAnimation;
using PelorinEngine::CAnimationEffectorEx;
using PelorinEngine::CCompositionElement;
using PelorinEngine::CCompositionSequence;
using PelorinEngine::CEntity;
using PelorinEngine::CRenderContext;
using PelorinEngine::ElementPtr;
using PelorinEngine::EntityManager;
using RenderStatus = PelorinEngine::CCompositionElement::RenderStatus;
using SequencePtr = std::shared_ptr<CCompositionSequence>;

// Frames of w×h on no texture: quads come out in the vertex colour.
inline std::shared_ptr<CAnimation> Picture(float w, float h, int frames = 1) {
    return std::make_shared<CAnimation>(PelorinEngine::CResourceManager::TexturePointer(), frames, 10.0f, 0.0f, 0.0f,
                                        w, h);
}

class CompositionFixture : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        previousContext_ = PelorinEngine::GetRenderContext();
        PelorinEngine::SetRenderContext(&context);
        manager = std::make_unique<EntityManager>();
        log_ = std::make_unique<pgetest::LogCapture>(dir_);
    }
    void TearDown() override {
        log_.reset();
        manager.reset();
        PelorinEngine::SetRenderContext(previousContext_);
        RecordingFixture::TearDown();
    }

    // The entries of one kind ("Warning: ", "Error: ") that `action` writes, without the prefix.
    std::vector<std::string> Logged(const std::string& kind, const std::function<void()>& action) const {
        std::vector<std::string> out;
        for (const std::string& e : log_->NewEntries(action))
            if (e.rfind(kind, 0) == 0)
                out.push_back(e.substr(kind.size()));
        return out;
    }
    std::vector<std::string> Warnings(const std::function<void()>& action) const { return Logged("Warning: ", action); }

    // One frame: the context moves on, then `draw` runs inside a scene.
    std::vector<DrawnQuad> Frame(const std::function<void()>& draw) {
        context.Advance();
        return DrawQuads(draw);
    }

    static ElementPtr Element(float w, float h, int frames = 1) { return CCompositionElement::Create(Picture(w, h, frames)); }

    CRenderContext context;
    std::unique_ptr<EntityManager> manager;
    pgetest::TempDir dir_;

private:
    std::unique_ptr<pgetest::LogCapture> log_;
    CRenderContext* previousContext_ = nullptr;
};

} // namespace compositiontest
