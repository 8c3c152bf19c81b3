#pragma once
// Tiny font files in each of the four formats, written by the tests, and a fixture that
// draws text into the recording backend and hands back the glyph quads.

#include "PgeTestSupport.h"
#include "support/RecordingBackend.h"

#include "platform/BmpFile.h"
#include "platform/ResourceFiles.h"
#include "platform/pgeFont.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fonttest {

using pgetest::TempDir;
using pgetest::WriteFile;

// One character of a BMFont description.
struct Glyph {
    int id, x, y, w, h, xoff, yoff, xadv, page;
};

// The glyphs most tests use: narrow letters, a space, '?', '<' and a wide 'W', all on page 0.
inline std::vector<Glyph> BasicGlyphs() {
    return {
        {'a', 0, 0, 8, 10, 1, 2, 10, 0},  {'b', 10, 0, 8, 10, 0, 0, 10, 0}, {'c', 20, 0, 8, 10, 0, 0, 10, 0},
        {'d', 30, 0, 8, 10, 0, 0, 10, 0}, {' ', 40, 0, 1, 1, 0, 0, 5, 0},   {'?', 50, 0, 8, 10, 0, 0, 7, 0},
        {'<', 0, 20, 8, 10, 0, 0, 6, 0},  {'W', 0, 40, 60, 12, 0, 0, 101, 0},
    };
}

inline std::string BmText(const std::vector<std::string>& pages, const std::vector<Glyph>& glyphs,
                          int lineHeight = 16, const std::string& extra = "") {
    std::string s = "info face=\"Test\" size=16 outline=0\ncommon lineHeight=" + std::to_string(lineHeight) +
                    " base=12 scaleW=64 scaleH=64 pages=" + std::to_string(pages.size()) + " packed=0\n";
    for (size_t i = 0; i < pages.size(); ++i)
        s += "page id=" + std::to_string(i) + " file=\"" + pages[i] + "\"\n";
    s += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Glyph& g : glyphs)
        s += "char id=" + std::to_string(g.id) + " x=" + std::to_string(g.x) + " y=" + std::to_string(g.y) +
             " width=" + std::to_string(g.w) + " height=" + std::to_string(g.h) + " xoffset=" + std::to_string(g.xoff) +
             " yoffset=" + std::to_string(g.yoff) + " xadvance=" + std::to_string(g.xadv) +
             " page=" + std::to_string(g.page) + " chnl=15\n";
    return s + extra;
}

inline void Put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, int64_t v) {
    Put16(s, static_cast<int>(v & 0xFFFF));
    Put16(s, static_cast<int>((v >> 16) & 0xFFFF));
}
inline std::string Block(int type, const std::string& content) {
    std::string s(1, static_cast<char>(type));
    Put32(s, static_cast<int64_t>(content.size()));
    return s + content;
}
inline std::string CommonBlock(int lineHeight, int pages) {
    std::string c;
    for (int v : {lineHeight, 12, 64, 64, pages})
        Put16(c, v);
    c += '\0';  // bit fields
    c += std::string(4, '\0');  // channel contents
    return Block(2, c);
}
inline std::string PagesBlock(const std::vector<std::string>& pages) {
    std::string c;
    for (const std::string& p : pages)
        c += p + '\0';
    return Block(3, c);
}
inline std::string CharsBlock(const std::vector<Glyph>& glyphs) {
    std::string c;
    for (const Glyph& g : glyphs) {
        Put32(c, static_cast<uint32_t>(g.id));
        for (int v : {g.x, g.y, g.w, g.h, g.xoff, g.yoff, g.xadv})
            Put16(c, v);
        c += static_cast<char>(g.page);
        c += '\x0F';
    }
    return Block(4, c);
}
// "BMF", the version and the usual blocks, followed by `tail` (more blocks, or bad bytes).
inline std::string BmBinary(const std::vector<std::string>& pages, const std::vector<Glyph>& glyphs,
                            int lineHeight = 16, int version = 3, const std::string& tail = "") {
    std::string info(14, '\0');
    return std::string("BMF") + static_cast<char>(version) + Block(1, info) +
           CommonBlock(lineHeight, static_cast<int>(pages.size())) + PagesBlock(pages) + CharsBlock(glyphs) + tail;
}

inline std::string BmXml(const std::vector<std::string>& pages, const std::vector<Glyph>& glyphs,
                         const std::string& spacing = "0,0") {
    std::string s = "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"Test\" spacing=\"" + spacing +
                    "\"/>\n  <common lineHeight=\"99\"/>\n  <pages>\n";
    for (size_t i = 0; i < pages.size(); ++i)
        s += "    <page id=\"" + std::to_string(i) + "\" file=\"" + pages[i] + "\"/>\n";
    s += "  </pages>\n  <chars>\n";
    for (const Glyph& g : glyphs)
        s += "    <char id=\"" + std::to_string(g.id) + "\" x=\"" + std::to_string(g.x) + "\" y=\"" +
             std::to_string(g.y) + "\" width=\"" + std::to_string(g.w) + "\" height=\"" + std::to_string(g.h) +
             "\" xoffset=\"" + std::to_string(g.xoff) + "\" yoffset=\"" + std::to_string(g.yoff) +
             "\" xadvance=\"" + std::to_string(g.xadv) + "\" page=\"" + std::to_string(g.page) + "\"/>\n";
    return s + "  </chars>\n</font>\n";
}

// "[PGEFONT]" lines: the glyph rectangle and pre/post of each character.
struct PgeChar {
    int code, x, y, w, h, pre, post;
};
inline std::string PgeFontText(const std::string& bitmap, const std::vector<PgeChar>& chars) {
    std::string s = "[PGEFONT]\nBitmap = " + bitmap + "\n";
    for (const PgeChar& c : chars) {
        char line[128];
        std::snprintf(line, sizeof line, "Char = %X, %d, %d, %d, %d, %d, %d\n", c.code, c.x, c.y, c.w, c.h, c.pre,
                      c.post);
        s += line;
    }
    return s;
}

// One drawn glyph: its top-left and bottom-right corners, colour, texture and the texel
// of its top-left corner.
struct Quad {
    float x0, y0, x1, y1, x2, y2, x3, y3;
    uint32_t color;
    uint32_t texture;
    float u, v;  // texture coordinates of the top-left corner
};

class FontFixture : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        WritePage("page.bmp", 64, 64);
        WritePage("page1.bmp", 32, 32);
        RecordingFixture::SetUp();
    }
    void TearDown() override {
        RecordingFixture::TearDown();
        ResourceFiles::SetAppFolderForTests("");
    }

    void WritePage(const std::string& name, int w, int h) {
        ASSERT_TRUE(WriteBmp24(dir_ / name, w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3, 0xFF)));
    }
    // Writes the file and answers its absolute path.
    std::string Write(const std::string& name, const std::string& content) {
        WriteFile(dir_ / name, content);
        return dir_ / name;
    }

    // The glyph quads drawn by `draw` inside one scene, in drawing order.
    std::vector<Quad> Draw(const std::function<void()>& draw) {
        std::vector<Quad> quads;
        for (const DrawnQuad& q : DrawQuads(draw)) {
            const host::GpuVertex* v = q.v.data();
            quads.push_back({v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y, v[3].x, v[3].y, v[0].col, q.texture,
                             v[0].tx, v[0].ty});
        }
        return quads;
    }
    // One field of every drawn quad, in drawing order.
    template <typename T>
    static std::vector<T> Each(const std::vector<Quad>& quads, T Quad::*field) {
        std::vector<T> values;
        for (const Quad& q : quads)
            values.push_back(q.*field);
        return values;
    }
    static std::vector<float> Lefts(const std::vector<Quad>& quads) { return Each(quads, &Quad::x0); }
    static std::vector<float> Tops(const std::vector<Quad>& quads) { return Each(quads, &Quad::y0); }

    TempDir dir_;
};

} // namespace fonttest
