// The application owns the global render context from initialisation to destruction and
// advances it once per rendered frame.

#include "AppSandbox.h"

#include "EntityManager/RenderContext.h"
#include "application/GameApplication.h"

#include <gtest/gtest.h>

#include <memory>

using namespace apptest;

namespace {

// Takes one application through construction, Init, rendering and destruction, and checks the
// global context pointer or its frame number after each stage.
class RenderContextWiringTest : public ::testing::Test {
protected:
    void SetUp() override { sandbox.display.SetModes({{1024, 768}}); }

    AppSandbox sandbox;
};

TEST_F(RenderContextWiringTest, InitPublishesTheContextRenderingAdvancesItDestructionRemovesIt) {
    using PelorinEngine::GetRenderContext;
    auto app = std::make_unique<GameApplication>();
    EXPECT_EQ(GetRenderContext(), nullptr);
    ASSERT_TRUE(app->Init());
    PelorinEngine::CRenderContext* context = GetRenderContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetFrame(), 0);

    // The first frame goes through the render callback registered with the platform, so the hook
    // itself is tested; later frames call OnRender directly.
    const pgeCallback render = app->GetPge()->System_GetStateFunc(PGE_RENDERFUNC);
    ASSERT_NE(render, nullptr);
    render();
    EXPECT_EQ(context->GetFrame(), 1);
    // 999 calls after the one above bring the number to 1000; the next frame wraps it to 1, not to
    // the initial 0.
    for (int i = 1; i < 1000; ++i)
        app->OnRender();
    EXPECT_EQ(context->GetFrame(), 1000);
    app->OnRender();
    EXPECT_EQ(context->GetFrame(), 1);

    app.reset();
    EXPECT_EQ(GetRenderContext(), nullptr);
}

} // namespace
