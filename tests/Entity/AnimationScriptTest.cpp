// The animation script classes and the global animation functions from Lua: which operation
// each name reaches, who may free an animation, and what bad arguments do.
#include "platform/PgeTestSupport.h"

#include "EntityManager/Entity/Animation/Animation.h"
#include "EntityManager/Entity/Animation/ScriptAnimations.h"
#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "resources/ResourceManager.h"
#include "script/ScriptManager.h"
#include "script/ScriptErrorRepeats.h"

#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using PelorinEngine::CAnimation;
using PelorinEngine::CResourceManager;
using PelorinEngine::GetScriptManager;

// An uncompressed 32-bit DDS file of one colour (0xAARRGGBB).
void WriteDds(const std::string& path, int w, int h, uint32_t colour) {
    // The 32 words are the 4-byte magic and the 124-byte header, so header[n] lies at byte 4 * n.
    // Words not set below stay zero.
    uint32_t header[32] = {};
    std::memcpy(&header[0], "DDS ", 4);
    header[1] = 124;                                     // header size
    header[2] = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;          // caps, height, width, pitch, pixel format
    header[3] = static_cast<uint32_t>(h);
    // The format stores the height before the width.
    header[4] = static_cast<uint32_t>(w);
    header[5] = static_cast<uint32_t>(w) * 4;            // pitch
    header[19] = 32;                                     // pixel format size
    header[20] = 0x40 | 0x1;                             // RGB with alpha
    header[22] = 32;                                     // bits per pixel
    // The masks say which bits hold red, green, blue and alpha. In 0x80102030 they pick 10, 20, 30
    // and 80, so pixels can be written as plain 0xAARRGGBB words.
    header[23] = 0x00FF0000;
    header[24] = 0x0000FF00;
    header[25] = 0x000000FF;
    header[26] = 0xFF000000;
    header[27] = 0x1000;                                 // a plain texture
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    // The cast comes before the multiplication, so the count is worked out in size_t. Rows of
    // 4-byte pixels follow each other without padding.
    const std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, colour);
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 4));
}

// Every test gets its own folder of pictures, while the Lua state is shared between tests. Tests
// therefore keep their script objects in the globals that TearDown clears; a test that needs
// another global name must add it there.
class AnimationScriptTest : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        // The folder and its pictures are in place before the base fixture starts up.
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        WriteImage("Strip.bmp", 64, 16, 0x0000FF);
        WriteImage("Other.bmp", 48, 8, 0x00FF00);
        WriteImage("Mask.bmp", 64, 16, 0x400000);
        RecordingFixture::SetUp();
        log_.emplace(dir_);
        L = GetScriptManager().GetState();
    }
    void TearDown() override {
        // The script state outlives the test: nothing may point at this test's animations.
        Lua("a, b, c, d, e, r, s = nil, nil, nil, nil, nil, nil, nil");
        // Frees what a test left behind while the base fixture is still up, since animations hold
        // textures.
        PelorinEngine::DeleteAllScriptAnimations();
        log_.reset();
        RecordingFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    // The colour is 0xRRGGBB and is stored blue first: 0x400000 becomes the bytes 00, 00, 40.
    void WriteImage(const std::string& name, int w, int h, uint32_t rgb) {
        std::vector<uint8_t> bgr;
        for (int i = 0; i < w * h; ++i)
            bgr.insert(bgr.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)});
        // A failed ASSERT leaves this helper only; the calling SetUp carries on.
        ASSERT_TRUE(WriteBmp24(dir_ / name, w, h, bgr));
    }

    // Runs the code; the log entries it wrote.
    std::vector<std::string> Lua(const std::string& code) {
        return log_->NewEntries([&] { GetScriptManager().DoString(code); });
    }
    // Runs the code, which must log no warning and no error (a texture load logs its notes).
    void Quiet(const std::string& code) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        for (const std::string& entry : Lua(code))
            EXPECT_TRUE(entry.rfind("Warning", 0) != 0 && entry.rfind("Error", 0) != 0) << code << "\n" << entry;
    }
    luabind::object Global(const char* name) const { return luabind::globals(L)[name]; }
    // Evaluates the expression through the global r, overwriting what was there. A result that
    // isn't a number gives -12345, which no test expects, so the comparison fails instead of the
    // cast throwing.
    double Number(const std::string& expression) {
        Quiet("r = " + expression);
        return luabind::type(Global("r")) == LUA_TNUMBER ? luabind::object_cast<double>(Global("r")) : -12345.0;
    }
    // The pointer is borrowed from the script: nil gives null, and after a DeleteAnimation it must
    // not be used.
    template <class T>
    T* Object(const char* name) const {
        return luabind::type(Global(name)) == LUA_TNIL ? nullptr : luabind::object_cast<T*>(Global(name));
    }
    // Order and duplicates are kept, so tests can count how often a warning was logged.
    static std::vector<std::string> Only(const std::vector<std::string>& entries, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& e : entries)
            if (e.rfind(prefix, 0) == 0)
                out.push_back(e);
        return out;
    }

    // Declared before the log capture, which is built from it and so is destroyed first.
    pgetest::TempDir dir_;
    std::optional<pgetest::LogCapture> log_;
    lua_State* L = nullptr;
};

// Each case starts on a fresh 4-frame animation of 16×16 frames at 8 frames per second.
TEST_F(AnimationScriptTest, EachMemberReachesItsOperation) {
    // Setters return nothing, which Lua treats as nil, so "setter or getter" runs both and yields
    // the getter's value. Some cases pack two results into one number: width 16 and height 16 give
    // 16 * 100 + 16 = 1616. SetFrame(6) on 4 frames wraps to 2. Resume keeps frame 3, where Play
    // goes back to 0.
    const struct {
        const char* code;
        // A double holds every 32-bit colour exactly; 0x80FF0000 would not fit a signed 32-bit
        // int.
        double result;
    } cases[] = {
        {"a:GetFrames()", 4},
        {"a:GetSpeed()", 8},
        {"a:GetWidth() * 100 + a:GetHeight()", 1616},
        {"(a:SetFrame(6) or a:GetFrame())", 2},
        {"(a:SetFrames(7) or a:GetFrames())", 7},
        {"(a:SetFrame(2) or a:SetFrames(2) or a:GetFrame())", 2},  // the frame is left as it was
        {"(a:Play() or a:IsPlaying()) and 1 or 0", 1},
        {"(a:Play() or a:Stop() or a:IsPlaying()) and 1 or 0", 0},
        {"(a:SetFrame(3) or a:Resume() or a:IsPlaying()) and a:GetFrame() or -1", 3},
        {"(a:SetFrame(3) or a:Play() or a:GetFrame())", 0},
        {"(a:Rewind(true) or a:GetFrame())", 3},
        {"(a:SetFrame(2) or a:Rewind(false) or a:GetFrame())", 0},
        {"(a:SetMode(5) or a:GetMode() * 10 + a:GetFrame())", 53},
        {"(a:SetHotSpot(3, 7) or a:GetHotX() * 100 + a:GetHotY())", 307},
        {"(a:SetBlendMode(5) or a:GetBlendMode())", 5},
        {"(a:SetSpeed(4) or a:GetSpeed())", 4},
        {"(a:SetSpeed(0.5) or a:GetSpeed())", 0.5},
        {"(a:SetColor('0x80FF0000') or a:GetColor(3))", 0x80FF0000},
        {"(a:SetColor('255') or a:GetColor(0))", 255},
        {"(SetSpriteColor(a, '0x8000FF00') or a:GetColor(2))", 0x8000FF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Deletes the previous case's animation first. In the first round a is nil, which
        // DeleteAnimation takes without a warning.
        Quiet("DeleteAnimation(a) a = CreateAnimation('Strip.bmp', 0, 0, 16, 16, 4, 8)");
        // Exact comparison works because each expected value, 0.5 included, has an exact binary
        // form.
        EXPECT_EQ(Number(c.code), c.result);
    }
}

TEST_F(AnimationScriptTest, ColourTextAndTheSpriteMembers) {
    // Covers the member and the global form of the colour text, with the flip flags set last for
    // the C++ check below.
    Quiet("a = CreateAnimationByTextureName('Strip.bmp')\n"
          "a:SetColor('0x00000FF0') s = a:GetColorStr()\n"
          "SetSpriteColor(a, '0') e = GetSpriteColorStr(a)\n"
          "a:SetFlip(true, false, true)");
    // The text is padded to eight digits, and '0' comes back as "0x00000000".
    EXPECT_EQ(luabind::object_cast<std::string>(Global("s")), "0x00000FF0");
    EXPECT_EQ(luabind::object_cast<std::string>(Global("e")), "0x00000000");
    const CAnimation* a = Object<CAnimation>("a");
    ASSERT_NE(a, nullptr);
    // Each variable starts as the opposite of the value expected, so a GetFlip that wrote nothing
    // would fail.
    bool x = false, y = true, hot = false;
    a->GetFlip(&x, &y, &hot);
    EXPECT_TRUE(x);
    EXPECT_FALSE(y);
    EXPECT_TRUE(hot);
    // The strip is 64 wide, so its centre is 32 and mirroring gives 64 - 32 = 32.
    EXPECT_EQ(a->GetHotX(), 32.0f) << "the centre, mirrored onto itself";
}

TEST_F(AnimationScriptTest, RectanglesAndTextures) {
    // Three frames of 16 starting at x = 16 fill the strip up to its right edge at 64.
    Quiet("a = CreateAnimation('Strip.bmp', 16, 0, 16, 16, 3, 5)");
    CAnimation* a = Object<CAnimation>("a");
    ASSERT_NE(a, nullptr);
    const pgeTexture strip = CResourceManager::GetInstance().GetTexture("Strip.bmp", false).Get();
    EXPECT_EQ(a->GetTexture(), strip);
    EXPECT_EQ(Number("a:GetTexture()"), strip);
    // Quad coordinates are fractions of the texture width; multiplying by that width gives pixels
    // again.
    EXPECT_EQ(a->GetQuad().v[0].tx * a->GetTexWidth(), 16.0f);
    // This also moves the animation to frame 1, which the checks below rely on: its left edge is
    // 16 + 1 * 16 = 32.
    EXPECT_EQ(Number("(a:SetFrame(1) or a:GetFrame())"), 1);
    EXPECT_EQ(a->GetQuad().v[0].tx * a->GetTexWidth(), 32.0f);

    Quiet("a:ChangeTextureRect(-20, 0)");
    float x, y, w, h;
    a->GetTextureRect(&x, &y, &w, &h);
    // The shift counts from the rectangle's own x of 16, not from the current frame's 32: 16 - 20
    // = -4, which wraps round the width of 64 to 60.
    EXPECT_EQ(x, 60.0f);
    EXPECT_EQ(a->GetQuad().v[0].tx * a->GetTexWidth(), 60.0f) << "the frame is not re-applied";
    Quiet("a:SetTextureRect(0, 0, 16, 16)");
    // Frame 1 is still current, so its left edge is 0 + 1 * 16.
    EXPECT_EQ(a->GetQuad().v[0].tx * a->GetTexWidth(), 16.0f) << "here it is";

    Quiet("a:SetOrigWidth(20)");
    EXPECT_EQ(a->GetOrigWidth(), 20);

    // Keeps Other.bmp in a TexturePointer, because the script call below passes just the bare
    // handle.
    const CResourceManager::TexturePointer other = CResourceManager::GetInstance().GetTexture("Other.bmp", false);
    Quiet("a:SetTexture(" + std::to_string(other.Get()) + ")");
    EXPECT_EQ(a->GetTexture(), other.Get());
    // The new texture's own width replaces the 20 set above.
    EXPECT_EQ(a->GetOrigWidth(), 48);
    EXPECT_EQ(a->GetTextureHandle().Get(), strip) << "the cached texture it was made with stays held";
}

// Anything but a live texture handle draws no texture, and says so.
TEST_F(AnimationScriptTest, SetTextureOfANumberThatIsNoTextureDrawsNone) {
    Quiet("a = CreateAnimationByTextureName('Strip.bmp')");
    CAnimation* a = Object<CAnimation>("a");
    ASSERT_NE(a, nullptr);
    const pgeTexture strip = a->GetTexture();
    // The handles cover an unused number, a negative one, a fraction, a number far beyond the
    // integer range and one just past a real handle.
    for (const std::string& handle : {std::string("123456"), std::string("-1"), std::string("2.5"), std::string("1e300"),
                                      std::to_string(strip + 1000)}) {
        SCOPED_TRACE(handle);
        // Puts the real texture back, so a 0 afterwards comes from this round's call and not from
        // the one before.
        Quiet("a:SetTexture(" + std::to_string(strip) + ")");
        const std::vector<std::string> entries = Lua("a:SetTexture(" + handle + ")");
        EXPECT_EQ(Only(entries, "Warning: SetTexture:").size(), 1u);
        EXPECT_TRUE(Only(entries, "Error").empty());
        EXPECT_EQ(a->GetTexture(), 0u);
        // Rendering still submits its one quad; just the texture is absent.
        const auto quads = DrawQuads([&] { a->Render(10, 10); });
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].texture, 0u);
    }
    // Zero is the accepted way to ask for no texture, so it must log no warning.
    Quiet("a:SetTexture(0)");
    EXPECT_EQ(a->GetTexture(), 0u);
}

TEST_F(AnimationScriptTest, BadNumbersAreRefusedOrHarmless) {
    Quiet("a = CreateAnimation('Strip.bmp', 0, 0, 16, 16, 4, 8)");
    CAnimation* a = Object<CAnimation>("a");
    ASSERT_NE(a, nullptr);
    // A quad has the vertices 0 to 3, so 4 is the first index out of range.
    for (const char* vertex : {"4", "-1", "100"}) {
        SCOPED_TRACE(vertex);
        const std::vector<std::string> entries = Lua(std::string("r = a:GetColor(") + vertex + ")");
        EXPECT_EQ(Only(entries, "Warning: GetColor:").size(), 1u);
        // The call returns 0 to the script, which runs on.
        EXPECT_EQ(luabind::object_cast<double>(Global("r")), 0.0);
    }
    for (const char* frames : {"0", "-3"}) {
        SCOPED_TRACE(frames);
        EXPECT_EQ(Only(Lua(std::string("a:SetFrames(") + frames + ")"), "Warning: SetFrames:").size(), 1u);
        EXPECT_EQ(a->GetFrames(), 4);
    }
    // The owner's update must neither hang nor move on a speed that gives no frame time.
    for (const char* fps : {"0", "-1"}) {
        SCOPED_TRACE(fps);
        // Resume leaves the animation playing at frame 1, so an update that moved it would show.
        Quiet(std::string("a:SetSpeed(") + fps + ") a:SetFrame(1) a:Resume()");
        // At the original 8 frames per second, 0.25 seconds would move it two frames. The huge
        // step after it would expose a loop that subtracts frame times one by one.
        a->Update(0.25f);
        a->Update(1e9f);
        EXPECT_EQ(a->GetFrame(), 1);
    }
}

TEST_F(AnimationScriptTest, NilArgumentsWarnAndDoNothing) {
    Quiet("a = CreateAnimationByTextureName('Strip.bmp')");
    const struct {
        const char* code;
        const char* warning;
    } cases[] = {
        {"r = CloneAnimation(nil)", "Warning: CloneAnimation:"},
        {"r = GetSpriteColorStr(nil)", "Warning: GetSpriteColorStr:"},
        {"SetSpriteColor(nil, '0xFF00FF00') r = nil", "Warning: SetSpriteColor:"},
        {"ApplyAlphaMap(nil, a) r = nil", "Warning: ApplyAlphaMap:"},
        {"ApplyAlphaMap(a, nil) r = nil", "Warning: ApplyAlphaMap:"},
    };
    // Taken after a is made, so the comparisons at the end show that none of the nil calls created
    // or freed anything.
    const size_t owned = PelorinEngine::ScriptAnimationCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Starting from 1 makes the nil below meaningful: it is either the call's own result or,
        // for calls without one, proof that the script ran on past the warning.
        Quiet("r = 1");
        const std::vector<std::string> entries = Lua(c.code);
        EXPECT_EQ(Only(entries, c.warning).size(), 1u);
        EXPECT_TRUE(Only(entries, "Error").empty());
        EXPECT_EQ(luabind::type(Global("r")), LUA_TNIL);
    }
    EXPECT_EQ(PelorinEngine::ScriptAnimationCount(), owned);
    // Deleting nil is allowed silently, unlike the calls above.
    Quiet("DeleteAnimation(nil)");
    EXPECT_EQ(PelorinEngine::ScriptAnimationCount(), owned);
}

TEST_F(AnimationScriptTest, ScriptsFreeTheAnimationsTheyMadeAndTheirTexturesGoWithThem) {
    // The counts are compared with this starting value, not with zero.
    const size_t owned = PelorinEngine::ScriptAnimationCount();
    Quiet("a = CreateAnimationByTextureName('Strip.bmp')\n"
          "b = CloneAnimation(a)\n"
          "c = CreateAnimation('Strip.bmp', 0, 0, 16, 16, 4, 8)");
    EXPECT_EQ(PelorinEngine::ScriptAnimationCount(), owned + 3);
    // The clone belongs to the scripts just as the two created animations do.
    for (const char* name : {"a", "b", "c"})
        EXPECT_TRUE(PelorinEngine::IsScriptAnimation(Object<CAnimation>(name))) << name;
    EXPECT_EQ(Object<CAnimation>("b")->GetTexture(), Object<CAnimation>("a")->GetTexture());
    // Counted while all three animations share the one loaded strip, as the baseline for the
    // release below.
    const size_t loaded = backend_->textures.size();

    Quiet("DeleteAnimation(a) DeleteAnimation(c)");
    // The clone b alone still holds the texture; it goes with the last holder, one backend texture
    // fewer.
    EXPECT_TRUE(CResourceManager::GetInstance().IsTextureCached("Strip.bmp"));
    Quiet("DeleteAnimation(b)");
    EXPECT_FALSE(CResourceManager::GetInstance().IsTextureCached("Strip.bmp"));
    EXPECT_EQ(backend_->textures.size(), loaded - 1);
    EXPECT_EQ(PelorinEngine::ScriptAnimationCount(), owned);

    // A second delete of the same animation must not free anything again.
    const std::vector<std::string> entries = Lua("DeleteAnimation(b)");
    EXPECT_EQ(Only(entries, "Warning: DeleteAnimation:").size(), 1u);
    EXPECT_TRUE(Only(entries, "Error").empty());
}

// A handle kept after "DeleteAnimation" gives a script error wherever it is used, as the
// object of a member call or as an argument, and reads no freed memory.
TEST_F(AnimationScriptTest, UsingADeletedAnimationIsAScriptError) {
    const char* const uses[] = {
        "r = a:GetFrame()",
        "a:SetFrame(1)",
        "a:Play()",
        "r = a:GetWidth()",
        "r = a:GetColorStr()",
        "SetSpriteColor(a, '0xFF00FF00')",
        "r = GetSpriteColorStr(a)",
        "r = CloneAnimation(a)",
        "ApplyAlphaMap(a, b)",
        "ApplyAlphaMap(b, a)",
    };
    Quiet("b = CreateAnimationByTextureName('Mask.bmp')");
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        // Each case's error whole, although they fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        // The marker text in r shows whether a failing call still assigned a result.
        Quiet("a = CreateAnimation('Strip.bmp', 0, 0, 16, 16, 4, 8) DeleteAnimation(a) r = 'unchanged'");
        // The count includes b, the live animation that the ApplyAlphaMap cases pass as the other
        // argument.
        const size_t owned = PelorinEngine::ScriptAnimationCount();
        const std::vector<std::string> errors = Only(Lua(use), "Error");
        // An ASSERT, because errors.back() on an empty list would be undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("animation no longer exists"), std::string::npos) << errors.back();
        EXPECT_EQ(luabind::object_cast<std::string>(Global("r")), "unchanged");
        EXPECT_EQ(PelorinEngine::ScriptAnimationCount(), owned) << "nothing made, nothing freed";
    }
}

// A stale handle never frees the animation made after it, even one at the same address
// (the allocator hands freed blocks back out, except under AddressSanitizer's quarantine).
TEST_F(AnimationScriptTest, AStaleDeleteNeverFreesALaterAnimation) {
    Quiet("b = CreateAnimationByTextureName('Strip.bmp')");
    // Many rounds give the allocator many chances to place c where a was; a single round might
    // miss that.
    for (int i = 0; i < 300; ++i) {
        // The new animation is made straight after the delete, while a still holds the stale
        // handle.
        Quiet("a = CreateAnimation('Strip.bmp', 0, 0, 16, 16, 4, 8) DeleteAnimation(a)\n"
              "c = CreateAnimation('Other.bmp', 0, 0, 8, 8, 2, 8)");
        const CAnimation* c = Object<CAnimation>("c");
        ASSERT_NE(c, nullptr);
        const std::vector<std::string> entries = Lua("DeleteAnimation(a)");
        // The ASSERTs stop the test at the first bad round, since later rounds would build on a
        // broken state.
        ASSERT_EQ(Only(entries, "Warning: DeleteAnimation:").size(), 1u) << "round " << i;
        ASSERT_TRUE(Only(entries, "Error").empty()) << "round " << i;
        ASSERT_TRUE(PelorinEngine::IsScriptAnimation(c)) << "round " << i;
        // c has 2 frames and b has 1, so 2 * 100 + 1 = 201 shows in one number that both are still
        // usable.
        ASSERT_EQ(Number("c:GetFrames() * 100 + b:GetFrames()"), 201) << "round " << i;
        // Deleting c lets each round begin with b as the one live animation of this test.
        Quiet("DeleteAnimation(c)");
    }
}

// An animation that C++ code owns (as an entity owns its picture) reaches scripts as a plain
// reference; scripts cannot free it.
TEST_F(AnimationScriptTest, DeleteAnimationRefusesAnimationsScriptsDoNotOwn) {
    // Two kinds of C++ ownership: a CAnimation behind an owning pointer, and a plain pgeAnimation
    // on the stack, which must never reach a delete.
    auto owned = PelorinEngine::CreateAnimationByTextureName("Strip.bmp");
    pgeAnimation plain(owned->GetTexture(), 2, 4.0f, 0, 0, 32, 16);
    PelorinEngine::SetScriptGlobal("d", owned.get());
    PelorinEngine::SetScriptGlobal("e", &plain);
    for (const char* name : {"d", "e"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> entries = Lua(std::string("DeleteAnimation(") + name + ")");
        EXPECT_EQ(Only(entries, "Warning: DeleteAnimation:").size(), 1u);
        EXPECT_TRUE(Only(entries, "Error").empty());
    }
    // Both still work, from C++ and from the script.
    EXPECT_EQ(owned->GetFrames(), 1);
    EXPECT_EQ(plain.GetFrames(), 2);
    // The first is as wide as the whole strip, 64, and the second as one of its 32-pixel frames.
    EXPECT_EQ(Number("d:GetWidth() + e:GetWidth()"), 64 + 32);
    EXPECT_TRUE(CResourceManager::GetInstance().IsTextureCached("Strip.bmp"));
}

TEST_F(AnimationScriptTest, ApplyAlphaMapPutsTheMaskRedIntoTheAlpha) {
    Quiet("a = CreateAnimationByTextureName('Strip.bmp')\n"
          "b = CreateAnimationByTextureName('Mask.bmp')\n"
          "ApplyAlphaMap(a, b)");
    const pgeTexture strip = Object<CAnimation>("a")->GetTexture();
    const pgeTexture mask = Object<CAnimation>("b")->GetTexture();
    // The second argument locks for reading only. The strip is opaque blue, 0xFF0000FF, and the
    // mask's red is 0x40, so the result is 0x400000FF: colour kept, alpha replaced.
    const uint32_t* pixels = pge_->Texture_Lock(strip, true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0x400000FFu);
    // The last pixel, index 1023, shows that the map covered the whole picture.
    EXPECT_EQ(pixels[64 * 16 - 1], 0x400000FFu);
    pge_->Texture_Unlock(strip);
    const uint32_t* unchanged = pge_->Texture_Lock(mask, true);
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(unchanged[0], 0xFF400000u) << "the mask stays as it was";
    pge_->Texture_Unlock(mask);
}

// A ".png" that cannot be loaded is looked for as ".dds"; other endings are not.
TEST_F(AnimationScriptTest, CreateAnimationFallsBackFromPngToDds) {
    WriteDds(dir_ / "Pic.dds", 8, 4, 0x80102030);
    WriteDds(dir_ / "Shot.dds", 8, 4, 0x80102030);
    WriteDds(dir_ / "Both.dds", 8, 4, 0x80102030);
    // The two files named Both differ in width, 16 against 8, so the width tells which one was
    // loaded.
    WriteImage("Both.png", 16, 2, 0xFFFFFF);  // BMP bytes: the loader reads the content, not the ending
    const struct {
        const char* name;
        int width;  // 0: no texture
    } cases[] = {{"Pic.png", 8}, {"Shot.jpg", 0}, {"Both.png", 16}, {"Pic.PNG", 0}, {"Gone.png", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Quiet(std::string("a = CreateAnimation('") + c.name + "', 0, 0, 4, 4, 1, 0)");
        const CAnimation* a = Object<CAnimation>("a");
        // A script gets an animation even when no picture was found; it then has texture 0, whose
        // width reads as 0.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(pge_->Texture_GetWidth(a->GetTexture(), true), c.width);
        EXPECT_EQ(a->GetTexture() != 0, c.width != 0);
    }
    // The loop's last case left a without a texture, so the DDS picture is loaded again for the
    // pixel check.
    Quiet("a = CreateAnimation('Pic.png', 0, 0, 4, 4, 1, 0)");
    const uint32_t* pixels = pge_->Texture_Lock(Object<CAnimation>("a")->GetTexture(), true);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0x80102030u) << "the DDS file's own pixels";
    pge_->Texture_Unlock(Object<CAnimation>("a")->GetTexture());
}

} // namespace
