#pragma once
// The text entity suites' font: BMFont text, line height 20, every printable ASCII glyph an
// 8 × 16 white box at offset 0 with advance 10, on one 64 × 64 page. The space advances 10
// too but its box is a single black texel, so it leaves nothing on a black screen.

#include "platform/FontTestSupport.h"

#include "platform/BmpFile.h"
#include "resources/ResourceManager.h"
#include "script/ScriptManager.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace texttest
