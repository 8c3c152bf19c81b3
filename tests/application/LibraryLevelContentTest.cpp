// The sample game's library level as shipped: every picture its layout names loads at the size
// the layout gives, cut-out pictures are clear at the corners and solid in the middle, all that
// is placed lies above the task panel, the objects to find neither overlap nor lack their
// names, and the level's sounds are there.
#include "RunningGame.h"
#include "foundation/StringTable.h"
#include "platform/ResourceFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace apptest;

namespace {

namespace fs = std::filesystem;

// One line per picture or sound: kind|name|file|w|h|x|y|task. Objects carry their own kind
// ('task', 'decoy'); x and y are 0 for what the layout does not place in the scene.
constexpr const char* kDescribeLayout = R"(
    local rows = {}
    local function add(kind, name, file, w, h, x, y, task)
        rows[#rows + 1] = string.format('%s|%s|%s|%d|%d|%d|%d|%s', kind, name, file, w, h, x or 0, y or 0,
                                        task or '')
    end
    local L = LibraryLayout
    add('scene', 'Background', L.background, 1024, 768)
    for _, o in ipairs(L.objects) do add(o.kind, o.name, o.file, o.w, o.h, o.x, o.y, o.task) end
    add('tool', L.tool.name, L.tool.file, L.tool.w, L.tool.h, L.tool.x, L.tool.y)
    add('icon', L.tool.name, L.tool.icon, L.tool.iconW, L.tool.iconH)
    add('prop', 'DrawerClosed', L.drawer.closed.file, L.drawer.closed.w, L.drawer.closed.h, L.drawer.closed.x,
        L.drawer.closed.y)
    add('prop', 'DrawerOpen', L.drawer.open.file, L.drawer.open.w, L.drawer.open.h, L.drawer.open.x,
        L.drawer.open.y)
    local lever = L.drawer.lever
    add('strip', 'DrawerLever', lever.file, lever.w, lever.h * lever.frames, lever.x, lever.y)
    local light = L.bookcaseLight
    add('prop', light.name, light.file, light.w, light.h, light.x, light.y)
    add('panel', 'Panel', L.panel.file, L.panel.w, L.panel.h)
    add('panel', 'HintButton', L.panel.hint.file, L.panel.hint.w, L.panel.hint.h * L.panel.hint.frames)
    add('picture', 'Cutscene', L.cutscene.file, L.cutscene.w, L.cutscene.h)
    for name, file in pairs(L.sounds) do add('sound', name, file, 0, 0) end
    layout = table.concat(rows, '\n')
)";

struct Entry {
    std::string kind, name, file, task;
    int w = 0, h = 0, x = 0, y = 0;

    bool Placed() const { return kind == "task" || kind == "decoy" || kind == "tool" || kind == "prop"; }
    bool CutOut() const { return Placed() || kind == "icon"; }
    int Left() const { return x - w / 2; }
    int Top() const { return y - h / 2; }
};

std::vector<Entry> ParseLayout(const std::string& text) {
    std::vector<Entry> entries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, '|');)
            f.push_back(field);
        f.resize(8);
        entries.push_back({f[0], f[1], f[2], f[7], std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]),
                           std::stoi(f[6])});
    }
    return entries;
}

// A loaded picture's pixels, 0xAARRGGBB, rows top first.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;

    int Alpha(int px, int py) const { return static_cast<int>(argb[static_cast<size_t>(py) * w + px] >> 24); }
};

class LibraryLevelContentTest : public RunningGame {
protected:
    void Prepare() override {
        // The level's pictures and the string table, where the game finds them.
        fs::copy(fs::path(PELORIN_SAMPLE_DIR) / "Data", sandbox.WorkDir() / "Data", fs::copy_options::recursive);
        ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());
    }
    void TearDown() override {
        RunningGame::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    std::vector<Entry> Layout() {
        RunLua(ReadFile(fs::path(PELORIN_SAMPLE_DIR) / "Scripts/Data/Scripts/Levels/LibraryLayout.lua"));
        RunLua(kDescribeLayout);
        const std::optional<std::string> text = GlobalAs<std::string>("layout");
        EXPECT_TRUE(text.has_value()) << Log();
        return ParseLayout(text.value_or(""));
    }

    // The picture through the engine's own loader; empty when it does not load.
    Picture Load(const std::string& file) {
        Picture picture;
        const pgeTexture tex = Pge()->Texture_Load(file.c_str());
        if (!tex)
            return picture;
        const int w = Pge()->Texture_GetWidth(tex, true), h = Pge()->Texture_GetHeight(tex, true);
        if (const uint32_t* p = Pge()->Texture_Lock(tex, true)) {
            picture = {w, h, std::vector<uint32_t>(p, p + static_cast<size_t>(w) * h)};
            Pge()->Texture_Unlock(tex);
        }
        Pge()->Texture_Free(tex);
        return picture;
    }
};

TEST_F(LibraryLevelContentTest, EveryPictureLoadsAtItsSizeAndCutOutsAreClearAroundASolidMiddle) {
    const std::vector<Entry> layout = Layout();
    ASSERT_FALSE(layout.empty());
    std::set<std::string> names;
    for (const Entry& e : layout) {
        SCOPED_TRACE(e.kind + " " + e.name + " " + e.file);
        if (e.kind == "sound") {
            // The game names sounds the Windows way; they ship loose beside the pack.
            std::string path = e.file;
            for (char& c : path)
                c = c == '\\' ? '/' : c;
            EXPECT_EQ(ReadFile(fs::path(PELORIN_SAMPLE_DIR) / path).substr(0, 4), "RIFF");
            continue;
        }
        if (e.Placed()) {
            EXPECT_TRUE(names.insert(e.name).second) << "two placed pictures share a name";
        }
        const Picture picture = Load(e.file);
        ASSERT_FALSE(picture.argb.empty()) << Log();
        EXPECT_EQ(picture.w, e.w);
        EXPECT_EQ(picture.h, e.h);
        if (e.name == "Panel") {
            EXPECT_TRUE(e.w == 1024 && e.h == 100) << "the panel spans the bottom of the screen";
        }
        if (e.kind == "scene" || e.name == "Panel") {
            int clear = 0;
            for (const uint32_t pixel : picture.argb)
                clear += (pixel >> 24) != 0xFF;
            EXPECT_EQ(clear, 0) << "a backdrop is opaque throughout";
        }
        if (e.CutOut()) {
            const int r = picture.w - 1, b = picture.h - 1;
            EXPECT_EQ(picture.Alpha(0, 0) + picture.Alpha(r, 0) + picture.Alpha(0, b) + picture.Alpha(r, b), 0);
            EXPECT_EQ(picture.Alpha(picture.w / 2, picture.h / 2), 0xFF);
        }
        if (e.Placed()) {
            EXPECT_GE(e.Left(), 0);
            EXPECT_GE(e.Top(), 0);
            EXPECT_LE(e.Left() + e.w, 1024);
            EXPECT_LE(e.Top() + e.h, 768 - 100) << "under the task panel";
        }
    }
}

// The lever's frames stand one above the other, each as tall as the layout says, and the first
// is the open drawer as it lies, pixel for pixel where the drawer lies: nothing jumps when the
// lever starts to move. Above the drawer the first frame is clear; the last shows the lever up.
TEST_F(LibraryLevelContentTest, TheLeversFirstFrameIsTheOpenDrawerWhereItLies) {
    const std::vector<Entry> layout = Layout();
    const auto find = [&](const std::string& name) {
        const auto it = std::find_if(layout.begin(), layout.end(), [&](const Entry& e) { return e.name == name; });
        return it == layout.end() ? Entry{} : *it;
    };
    const Entry open = find("DrawerOpen"), lever = find("DrawerLever");
    ASSERT_FALSE(open.file.empty());
    ASSERT_FALSE(lever.file.empty());
    RunLua("frames = LibraryLayout.drawer.lever.frames");
    const int frames = GlobalAs<int>("frames").value_or(0);
    ASSERT_GT(frames, 1);
    const Picture drawer = Load(open.file), strip = Load(lever.file);
    ASSERT_FALSE(drawer.argb.empty());
    ASSERT_EQ(strip.h, lever.h);
    const int frameH = lever.h / frames;
    ASSERT_EQ(frameH * frames, strip.h);
    const int left = lever.x - lever.w / 2, top = lever.y - frameH / 2;
    int differing = 0, aboveDrawer = 0;
    for (int y = 0; y < frameH; ++y)
        for (int x = 0; x < strip.w; ++x) {
            const int dx = left + x - open.Left(), dy = top + y - open.Top();
            const bool inDrawer = dx >= 0 && dy >= 0 && dx < drawer.w && dy < drawer.h;
            const uint32_t first = strip.argb[static_cast<size_t>(y) * strip.w + x];
            if (inDrawer)
                differing += first != drawer.argb[static_cast<size_t>(dy) * drawer.w + dx];
            else
                aboveDrawer += (first >> 24) != 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(aboveDrawer, 0);
    // The lever's knob stands above the drawer in the last frame.
    int raised = 0;
    for (int y = (frames - 1) * frameH; y < (frames - 1) * frameH + (open.Top() - top); ++y)
        for (int x = 0; x < strip.w; ++x)
            raised += strip.Alpha(x, y) == 0xFF;
    EXPECT_GT(raised, 50);
}

// Two objects to find never share a pixel, so a click finds one of them; each has a name
// on the panel.
TEST_F(LibraryLevelContentTest, ObjectsToFindShareNoPixelAndHaveTheirNames) {
    std::vector<Entry> tasks;
    std::vector<Picture> pictures;
    for (const Entry& e : Layout())
        if (e.kind == "task") {
            tasks.push_back(e);
            pictures.push_back(Load(e.file));
            ASSERT_FALSE(pictures.back().argb.empty()) << e.file;
        }
    ASSERT_FALSE(tasks.empty());
    const auto& strings = PelorinEngine::CStringTable::GetInstance();
    std::set<std::string> keys;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Entry& a = tasks[i];
        EXPECT_TRUE(strings.HasString(a.task)) << a.name << ": " << a.task;
        EXPECT_FALSE(strings.GetString(a.task).empty()) << a.task;
        EXPECT_TRUE(keys.insert(a.task).second) << "two objects share " << a.task;
        for (size_t j = i + 1; j < tasks.size(); ++j) {
            const Entry& b = tasks[j];
            int shared = 0;
            for (int y = std::max(a.Top(), b.Top()); y < std::min(a.Top() + a.h, b.Top() + b.h); ++y)
                for (int x = std::max(a.Left(), b.Left()); x < std::min(a.Left() + a.w, b.Left() + b.w); ++x)
                    shared += pictures[i].Alpha(x - a.Left(), y - a.Top()) > 0 &&
                              pictures[j].Alpha(x - b.Left(), y - b.Top()) > 0;
            EXPECT_EQ(shared, 0) << a.name << " and " << b.name;
        }
    }
}

} // namespace
