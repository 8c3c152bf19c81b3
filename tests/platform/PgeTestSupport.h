#pragma once
// Shared helpers for the platform suites: a scripted clock, a fake display, a temp folder,
// log capture and a fixture that owns the one PGE instance.

#include "support/FakeDisplay.h"
#include "support/Files.h"
#include "support/Pixels.h"
#include "support/RecordingBackend.h"
#include "support/RunProgram.h"
#include "support/Text.h"
#include "foundation/LogWriter.h"
#include "host/clock/Clock.h"
#include "host/window/DisplaySource.h"
#include "platform/PGE_Impl.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace pgetest {

namespace fs = std::filesystem;

// NowMs answers the current time and then moves it on by `step` (0 = frozen); SleepMs
// moves it on by the requested time.
class ScriptClock final : public host::Clock {
public:
    uint32_t now = 1000;
    uint32_t step = 1;
    int sleeps = 0;
    std::function<void()> onSleep;

    uint32_t NowMs() override {
        // A loop spinning on a frozen clock would hang the suite: fail and let time run.
        if (step == 0 && now == lastRead_ && ++sameReads_ > 1000000) {
            ADD_FAILURE() << "frozen clock read a million times at " << now;
            step = 1;
        } else if (now != lastRead_) {
            sameReads_ = 0;
        }
        lastRead_ = now;
        const uint32_t t = now;
        now += step;
        return t;
    }
    void SleepMs(uint32_t ms) override {
        now += ms;
        ++sleeps;
        if (onSleep)
            onSleep();
        // A loop that never wakes would hang the suite: fail and ask it to quit.
        if (sleeps == 200000) {
            ADD_FAILURE() << "the loop slept 200000 times";
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

private:
    uint32_t lastRead_ = 0;
    int sameReads_ = 0;
};

// The platform suites' display: 800×600 and 1024×768 modes, a panel below the desktop.
class FakeDisplay : public testsupport::FakeDisplay {
public:
    FakeDisplay() {
        modes = {{800, 600, host::PixelFormat::A8R8G8B8}, {1024, 768, host::PixelFormat::A8R8G8B8}};
        workArea = {1024, 740};
    }
};

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

#ifdef PELORIN_PACK_TOOL
// Runs the pack builder with these arguments; its exit code and what it printed.
inline std::pair<int, std::string> RunPackBuilder(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> all = {PELORIN_PACK_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::RunProgram(all, dir / "tool-output.txt");
}
#endif

// Points the engine's log at a fresh file for the life of the object.
class LogCapture {
public:
    explicit LogCapture(const TempDir& dir) : path_(dir / "Log.txt") {
        auto& log = PelorinEngine::CLogWriter::GetInstance();
        log.SetSystemReport([] { return PelorinEngine::SystemReport{}; });
        log.SetPath(path_);
        log.WriteHeader();
    }
    ~LogCapture() {
        auto& log = PelorinEngine::CLogWriter::GetInstance();
        log.SetPath("");
        log.SetSystemReport(nullptr);
    }
    std::string Text() const { return ReadFile(path_); }
    // The texts of the entries `action` writes, timestamps dropped.
    std::vector<std::string> NewEntries(const std::function<void()>& action) const {
        const size_t before = Text().size();
        action();
        return testsupport::LogEntries(Text().substr(before));
    }

private:
    std::string path_;
};

// Owns the process-wide instance; a fake display and a scripted clock are in place before
// the window opens so every run sees the same modes and time.
class PgeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetDisplay(&display_);
        pge_ = pgeCreate();
        impl_ = PGE_Impl::Instance();
        ASSERT_NE(impl_, nullptr);
        impl_->SetClock(&clock_);
    }
    void TearDown() override {
        if (pge_)
            pge_->Release();
        pge_ = nullptr;
        impl_ = nullptr;
        host::SetDisplay(nullptr);
    }

    // Opens a window in windowed mode and drops the window system's own start-up events.
    void Initiate() {
        pge_->System_SetStateBool(PGE_WINDOWED, true);
        ASSERT_TRUE(pge_->System_Initiate()) << pge_->System_GetErrorMessage();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // One frame on the screen: cleared to `background`, then `draw`; what it left behind.
    testsupport::Image DrawnFrame(uint32_t background, const std::function<void()>& draw) {
        testsupport::Image image;
        EXPECT_TRUE(pge_->Gfx_BeginScene());
        pge_->Gfx_Clear(background);
        draw();
        pge_->Gfx_EndScene();
        EXPECT_TRUE(impl_->ReadBackBuffer(image.width, image.height, image.bgra));
        return image;
    }

public:
    // Public so the plain-function callbacks can reach them through a saved fixture pointer.
    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<uint8_t>(id);
        e.window.windowID = impl_->GetWindow().Id();
        SDL_PushEvent(&e);
    }
    void PushKeyDown(SDL_Scancode code, uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.windowID = impl_->GetWindow().Id();
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    static void PushQuit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }

protected:
    FakeDisplay display_;
    ScriptClock clock_;
    PGE* pge_ = nullptr;
    PGE_Impl* impl_ = nullptr;
};

// The same, drawing into a recording backend instead of OpenGL.
class RecordingFixture : public PgeFixture {
protected:
    void SetUp() override {
        PgeFixture::SetUp();
        auto backend = std::make_unique<RecordingBackend>();
        backend_ = backend.get();
        impl_->UseBackend(std::move(backend));
        Initiate();
    }

    struct DrawnQuad {
        std::array<host::GpuVertex, 4> v;
        uint32_t texture;  // the backend's texture id, 0 for none
    };
    // Every quad drawn by `draw` inside one scene, in drawing order.
    std::vector<DrawnQuad> DrawQuads(const std::function<void()>& draw) {
        backend_->draws.clear();
        EXPECT_TRUE(pge_->Gfx_BeginScene());
        draw();
        pge_->Gfx_EndScene();
        std::vector<DrawnQuad> quads;
        for (const RecordedDraw& d : backend_->draws) {
            if (d.primitive != host::Primitive::Quads)
                continue;
            for (size_t i = 0; i < d.count; ++i)
                quads.push_back({{d.vertices[4 * i], d.vertices[4 * i + 1], d.vertices[4 * i + 2], d.vertices[4 * i + 3]},
                                 d.state.texture0});
        }
        return quads;
    }

    RecordingBackend* backend_ = nullptr;
};

} // namespace pgetest
