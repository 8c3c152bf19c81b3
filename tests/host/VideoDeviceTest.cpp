// The system report's context becomes the game window's, so that start-up makes one context
// instead of two.
#include "support/Pixels.h"
#include "host/gpu/GlBackend.h"
#include "host/gpu/VideoDevice.h"
#include "host/window/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class ReportContext : public testing::Test {
protected:
    void SetUp() override {
        // The report keeps its context only when no other was current.
        SDL_GL_MakeCurrent(nullptr, nullptr);
        ASSERT_NE(host::DescribeVideoDevice(), "Unknown");
    }
    void TearDown() override {
        // Whatever a case left kept is freed (no window takes it), so it cannot reach the next.
        EXPECT_EQ(host::TakeReportContext(nullptr, true), nullptr);
    }
    void OpenWindow(bool depthStencil) {
        host::GlBackend::RequestWindowBuffers(depthStencil);
        ASSERT_TRUE(window_.Create("ReportContext", kWidth, kHeight, false)) << window_.Error();
    }
    host::Window window_;
};

TEST_F(ReportContext, HandedOnceToAWindowWithTheSameBuffers) {
    OpenWindow(true);
    void* kept = host::TakeReportContext(window_.Native(), true);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept, SDL_GL_GetCurrentContext()) << "current on the window it was handed to";
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), window_.Native());
    EXPECT_EQ(host::TakeReportContext(window_.Native(), true), nullptr) << "handed over once";
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(kept);
}

TEST_F(ReportContext, AWindowWithOtherBuffersMakesItsOwnAndTheKeptOneGoes) {
    OpenWindow(false);
    EXPECT_EQ(host::TakeReportContext(window_.Native(), false), nullptr);
    EXPECT_EQ(host::TakeReportContext(window_.Native(), true), nullptr) << "freed, not kept for later";
    host::GlBackend gpu;
    ASSERT_TRUE(gpu.Create(window_, false)) << gpu.Error();
    EXPECT_TRUE(gpu.ResizeBackBuffer(kWidth, kHeight, false));
}

// The report's window was tiny: the taken context must still reach every pixel of the game's.
TEST_F(ReportContext, ABackendOnItDrawsTheWholeWindow) {
    OpenWindow(true);
    host::GlBackend gpu;
    ASSERT_TRUE(gpu.Create(window_, false)) << gpu.Error();
    EXPECT_EQ(host::TakeReportContext(window_.Native(), true), nullptr) << "the backend took it";
    ASSERT_TRUE(gpu.ResizeBackBuffer(kWidth, kHeight, true));
    gpu.Clear({0, 0, kWidth, kHeight}, 0xFFFF0000, 1, 0, 7);
    testsupport::Image image;
    image.bgra.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    ASSERT_TRUE(gpu.ReadBackBuffer(image.width, image.height, image.bgra.data(), image.bgra.size()));
    EXPECT_TRUE(testsupport::FilledExactly(image, 0, 0, kWidth, kHeight, testsupport::kRed, testsupport::kRed));
}

} // namespace
