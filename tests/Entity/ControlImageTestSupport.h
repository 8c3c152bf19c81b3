#pragma once
// A platform instance on a recording backend with an entity manager, a log and picture files
// for the controls that draw images made from texture names (check box, slider), and a way to
// read back each drawn quad with the clip it was drawn under.

#include "platform/PgeTestSupport.h"

#include "EntityManager/EntityManager.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "platform/pgeVector.h"
#include "EntityManager/Entity/GUI/GUIControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace controltest {

// Controls read the pointer from here while it lives.
class PointerAt {
public:
    PointerAt(float x, float y) { Move(x, y); }
    ~PointerAt() { PelorinEngine::SetGUIPointerSource(nullptr); }
    static void Move(float x, float y) {
        PelorinEngine::SetGUIPointerSource([x, y] { return pgeVector(x, y); });
    }
};

class ControlImageFixture : public pgetest::RecordingFixture {
protected:
    struct Picture {
        const char* name;
        int w, h;
    };
    struct Drawn {
        DrawnQuad quad;
        host::GpuRect clip;
        float Left() const { return quad.v[0].x; }
        float Top() const { return quad.v[0].y; }
        float Width() const { return quad.v[1].x - quad.v[0].x; }
        float Height() const { return quad.v[2].y - quad.v[1].y; }
        // Every vertex has the colour, or the first one that differs.
        ::testing::AssertionResult Colour(uint32_t argb) const {
            for (const host::GpuVertex& v : quad.v)
                if (v.col != argb)
                    return ::testing::AssertionFailure() << std::hex << "vertex colour 0x" << v.col << ", not 0x" << argb;
            return ::testing::AssertionSuccess();
        }
    };

    // Grey pictures of these sizes, loadable by name.
    explicit ControlImageFixture(std::vector<Picture> pictures) : pictures_(std::move(pictures)) {}

    void SetUp() override {
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        for (const Picture& p : pictures_)
            ASSERT_TRUE(WriteBmp24(dir_ / p.name, p.w, p.h, std::vector<uint8_t>(size_t(p.w) * p.h * 3, 0x80)));
        RecordingFixture::SetUp();
        log_.emplace(dir_);
    }
    void TearDown() override {
        PelorinEngine::SetGUIPointerSource(nullptr);
        manager_.reset();
        log_.reset();
        RecordingFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // Every quad `draw` drew in one scene, in order, with the clip it was drawn under.
    std::vector<Drawn> Draw(const std::function<void()>& draw) {
        const std::vector<DrawnQuad> quads = DrawQuads(draw);
        std::vector<Drawn> out;
        for (const RecordedDraw& d : backend_->draws)
            if (d.primitive == host::Primitive::Quads)
                for (size_t i = 0; i < d.count; ++i)
                    out.push_back({quads[out.size()], d.state.viewport});
        return out;
    }
    bool IsWholeScreen(const host::GpuRect& r) const {
        return r.x == 0 && r.y == 0 && r.width == backend_->backBufferWidth && r.height == backend_->backBufferHeight;
    }
    // The log entries `action` writes, "Warning: ..." and the like.
    std::vector<std::string> Logged(const std::function<void()>& action) { return log_->NewEntries(action); }

    pgetest::TempDir dir_;
    std::unique_ptr<PelorinEngine::EntityManager> manager_ = std::make_unique<PelorinEngine::EntityManager>();

private:
    std::vector<Picture> pictures_;
    std::optional<pgetest::LogCapture> log_;
};

} // namespace controltest
