#include "host/video/YCbCrToBgrx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using host::ConvertYCbCrToBgrx;
using host::YCbCrPicture;

namespace {

// BT.601 video range, one pixel at a time, as plainly as it can be written: each term in
// 16.16 fixed point truncated toward zero, the sum shifted down and clamped.
uint32_t Reference(int y, int cb, int cr) {
    const int l = static_cast<int>(1.164383 * 65536.0 * (y - 16) + 32768.0);
    const auto term = [](double k, int c) { return static_cast<int>(k * 65536.0 * (c - 128)); };
    const auto channel = [l](int chroma) { return static_cast<uint32_t>(std::clamp((l + chroma) >> 16, 0, 255)); };
    return channel(term(2.017232, cb)) | channel(term(-0.391762, cb) + term(-0.812968, cr)) << 8 |
           channel(term(1.596027, cr)) << 16 | 0xFF000000u;
}

// A coded frame of three planes, filled from functions of the plane position.
struct Planes {
    int width, height, shiftX, shiftY;
    std::vector<uint8_t> plane[3];
    int stride[3];

    template <typename Luma, typename Cb, typename Cr>
    Planes(int w, int h, int sx, int sy, Luma luma, Cb cb, Cr cr) : width(w), height(h), shiftX(sx), shiftY(sy) {
        const int cw = w >> sx, ch = h >> sy;
        // Strides wider than the rows, as libtheora's planes have.
        stride[0] = w + 32;
        stride[1] = stride[2] = cw + 16;
        plane[0].assign(static_cast<size_t>(stride[0]) * h, 0);
        plane[1].assign(static_cast<size_t>(stride[1]) * ch, 0);
        plane[2].assign(static_cast<size_t>(stride[2]) * ch, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                plane[0][static_cast<size_t>(y * stride[0] + x)] = static_cast<uint8_t>(luma(x, y));
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                plane[1][static_cast<size_t>(y * stride[1] + x)] = static_cast<uint8_t>(cb(x, y));
                plane[2][static_cast<size_t>(y * stride[2] + x)] = static_cast<uint8_t>(cr(x, y));
            }
    }

    YCbCrPicture Picture(int picX, int picY) const {
        YCbCrPicture picture;
        for (int i = 0; i < 3; ++i) {
            picture.plane[i] = plane[i].data();
            picture.stride[i] = stride[i];
        }
        picture.chromaShiftX = shiftX;
        picture.chromaShiftY = shiftY;
        picture.pictureX = picX;
        picture.pictureY = picY;
        return picture;
    }

    uint32_t Expected(int x, int y) const {
        const auto at = [](const std::vector<uint8_t>& p, int s, int px, int py) {
            return p[static_cast<size_t>(py * s + px)];
        };
        return Reference(at(plane[0], stride[0], x, y), at(plane[1], stride[1], x >> shiftX, y >> shiftY),
                         at(plane[2], stride[2], x >> shiftX, y >> shiftY));
    }
};

uint32_t WordAt(const std::vector<uint8_t>& out, int stride, int x, int y) {
    uint32_t word;
    std::memcpy(&word, out.data() + static_cast<ptrdiff_t>(y) * stride + 4 * x, sizeof word);
    return word;
}

TEST(YCbCrToBgrx, EveryLumaWithEveryBlueOrRedDifferenceMatchesThePlainFormula) {
    // Row r holds every luma level against chroma r; the other difference steps through its range
    // across rows, so blue, red and green each meet all levels of what they depend on most.
    const Planes planes(256, 256, 0, 0, [](int x, int) { return x; }, [](int, int y) { return y; },
                        [](int x, int y) { return (y * 37 + x * 11) & 255; });
    const Planes swapped(256, 256, 0, 0, [](int x, int) { return x; }, [](int x, int y) { return (y * 37 + x * 11) & 255; },
                         [](int, int y) { return y; });
    for (const Planes* p : {&planes, &swapped}) {
        std::vector<uint8_t> out(256 * 256 * 4);
        ConvertYCbCrToBgrx(p->Picture(0, 0), 256, 0, 256, out.data(), 256 * 4);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(WordAt(out, 256 * 4, x, y), p->Expected(x, y)) << x << "," << y;
    }
}

TEST(YCbCrToBgrx, SubsampledAndCroppedPicturesTakeEachPixelsOwnChromaSample) {
    struct Case {
        const char* name;
        int shiftX, shiftY;
        int picX, picY, width, height;
    };
    // Odd offsets put a picture column or row between two chroma samples; odd widths leave
    // pixels after the last whole group of four.
    const Case cases[] = {
        {"4:2:0", 1, 1, 0, 0, 64, 16},         {"4:2:0 odd crop", 1, 1, 3, 5, 45, 9},
        {"4:2:2 odd crop", 1, 0, 1, 2, 37, 7}, {"4:4:4 odd crop", 0, 0, 5, 1, 29, 5},
        {"4:2:0, wider than a run", 1, 1, 2, 0, 301, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Planes planes(c.picX + c.width + 8, c.picY + c.height + 4, c.shiftX, c.shiftY,
                            [](int x, int y) { return (x * 29 + y * 7) & 255; },
                            [](int x, int y) { return (x * 53 + y * 17 + 40) & 255; },
                            [](int x, int y) { return (x * 13 + y * 71 + 90) & 255; });
        const int stride = c.width * 4 + 12;
        std::vector<uint8_t> out(static_cast<size_t>(stride) * c.height, 0xAB);
        ConvertYCbCrToBgrx(planes.Picture(c.picX, c.picY), c.width, 0, c.height, out.data(), stride);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(WordAt(out, stride, x, y), planes.Expected(c.picX + x, c.picY + y)) << x << "," << y;
            // The padding after each row stays untouched.
            for (int i = c.width * 4; i < stride; ++i)
                ASSERT_EQ(out[static_cast<size_t>(y * stride + i)], 0xAB) << y;
        }
    }
}

TEST(YCbCrToBgrx, RowRangesConvertedSeparatelyMakeTheWholePictureAndNothingElse) {
    // Bands as threads share them out, starting on odd and even rows of a 4:2:0 picture.
    const Planes planes(40, 24, 1, 1, [](int x, int y) { return (x * 31 + y * 5) & 255; },
                        [](int x, int y) { return (x * 7 + y * 19) & 255; }, [](int x, int y) { return (x * 3 + y * 41) & 255; });
    const YCbCrPicture picture = planes.Picture(2, 3);
    const int width = 36, height = 20, stride = width * 4;
    std::vector<uint8_t> whole(static_cast<size_t>(stride) * height);
    ConvertYCbCrToBgrx(picture, width, 0, height, whole.data(), stride);
    std::vector<uint8_t> banded(whole.size(), 0);
    const int bands[][2] = {{0, 5}, {5, 2}, {7, 8}, {15, 5}};
    for (const auto& b : bands) {
        std::vector<uint8_t> before = banded;
        ConvertYCbCrToBgrx(picture, width, b[0], b[1], banded.data(), stride);
        // Only the band's rows change.
        for (int y = 0; y < height; ++y) {
            if (y < b[0] || y >= b[0] + b[1]) {
                ASSERT_EQ(std::memcmp(banded.data() + y * stride, before.data() + y * stride, stride), 0) << y;
            }
        }
    }
    EXPECT_EQ(banded, whole);
}

} // namespace
