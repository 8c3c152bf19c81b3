#pragma once
// Colours read back from a frame, compared exactly or within a tolerance.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

namespace testsupport {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};

inline testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << got << " is not within " << tolerance << " of " << want;
}

// A read-back frame: rows top first, B,G,R,A bytes.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    Rgb At(int x, int y) const {
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
        return {p[2], p[1], p[0]};
    }
};

// Every pixel as `expected(x, y)` says; reports the first that is not.
inline testing::AssertionResult Matches(const Image& image, const std::function<Rgb(int, int)>& expected) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb want = expected(x, y);
            if (image.At(x, y) != want)
                return testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << image.At(x, y) << ", not " << want;
        }
    return testing::AssertionSuccess();
}

// `inside` exactly on [x0,x1)×[y0,y1), `outside` everywhere else.
inline testing::AssertionResult FilledExactly(const Image& image, int x0, int y0, int x1, int y1, Rgb inside,
                                              Rgb outside) {
    return Matches(image, [&](int x, int y) { return x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside; });
}

} // namespace testsupport
