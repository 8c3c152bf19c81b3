#pragma once
// The text entity suites' font and fixtures. The font is BMFont text, line height 20, every
// printable ASCII glyph an 8 × 16 white box at offset 0 with advance 10, on one 64 × 64 page.
// The space advances 10 too but its box is a single black texel, so it leaves nothing on a
// black screen.

#include "platform/FontTestSupport.h"

#include "EntityManager/EntityManager.h"
#include "platform/BmpFile.h"
#include "resources/ResourceManager.h"
#include "script/ScriptManager.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace texttest {

constexpr float kLineHeight = 20.0f;
constexpr float kAdvance = 10.0f;

inline std::string FixtureFontText() {
    std::vector<fonttest::Glyph> glyphs;
    for (int c = 33; c < 127; ++c)
        glyphs.push_back({c, 0, 0, 8, 16, 0, 0, 10, 0});
    glyphs.push_back({' ', 63, 63, 1, 1, 0, 0, 10, 0});
    return fonttest::BmText({"textpage.bmp"}, glyphs, static_cast<int>(kLineHeight));
}

// White, but for the black bottom-right texel the space is cut from.
inline void WriteFixturePage(const std::string& path) {
    std::vector<uint8_t> bgr(64 * 64 * 3, 0xFF);
    const size_t corner = (63 * 64 + 63) * 3;
    bgr[corner] = bgr[corner + 1] = bgr[corner + 2] = 0;
    ASSERT_TRUE(WriteBmp24(path, 64, 64, bgr));
}

// Writes the font and its page into `dir`; the font's path, which is its cache name.
inline std::string WriteFixtureFont(const testsupport::TempDir& dir, const std::string& name = "text.fnt") {
    WriteFixturePage(dir / "textpage.bmp");
    testsupport::WriteFile(dir / name, FixtureFontText());
    return dir / name;
}

// Runs script code as the game's scripts run; the errors it logged.
inline std::vector<std::string> ScriptErrors(const pgetest::LogCapture& log, const std::string& code) {
    std::vector<std::string> errors;
    for (const std::string& entry : log.NewEntries([&] { PelorinEngine::GetScriptManager().DoString(code); }))
        if (entry.rfind("Error", 0) == 0)
            errors.push_back(entry);
    return errors;
}

// The fixture font loaded into the font cache, which is emptied at the end: a suite that
// owns entities drops them before it calls TearDown here.
class TextFixture : public fonttest::FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        fontName_ = WriteFixtureFont(dir_);
        font_ = PelorinEngine::CResourceManager::GetInstance().GetFont(fontName_).Get();
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override {
        PelorinEngine::CResourceManager::GetInstance().ForgetFontsForTests();
        FontFixture::TearDown();
    }

    std::string fontName_;
    pgeFont* font_ = nullptr;
};

// Scripts with the fixture font's path in the global "font", an entity manager and the log.
// The script state outlives the test: a suite sets its globals to nil before it calls
// TearDown here, so that their entities go before the font cache.
class TextScriptFixture : public fonttest::FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        log_.emplace(dir_);
        L = PelorinEngine::GetScriptManager().GetState();
        luabind::globals(L)["font"] = WriteFixtureFont(dir_);
    }
    void TearDown() override {
        manager_.reset();
        PelorinEngine::CResourceManager::GetInstance().ForgetFontsForTests();
        log_.reset();
        FontFixture::TearDown();
    }

    // Runs the code; the errors it logged.
    std::vector<std::string> Lua(const std::string& code) { return ScriptErrors(*log_, code); }

    std::optional<pgetest::LogCapture> log_;
    lua_State* L = nullptr;
    std::unique_ptr<PelorinEngine::EntityManager> manager_ = std::make_unique<PelorinEngine::EntityManager>();
};

} // namespace texttest
