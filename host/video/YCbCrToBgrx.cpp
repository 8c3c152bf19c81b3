#include "host/video/YCbCrToBgrx.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace host {

namespace {

// One table per chroma term, 16.16 fixed point, truncated toward zero.
struct ChromaTables {
    int redFromCr[256];
    int greenFromCb[256];
    int greenFromCr[256];
    int blueFromCb[256];
    ChromaTables() {
        for (int i = 0; i < 256; ++i) {
            redFromCr[i] = static_cast<int>(1.596027 * 65536.0 * (i - 128));
            greenFromCb[i] = static_cast<int>(-0.391762 * 65536.0 * (i - 128));
            greenFromCr[i] = static_cast<int>(-0.812968 * 65536.0 * (i - 128));
            blueFromCb[i] = static_cast<int>(2.017232 * 65536.0 * (i - 128));
        }
    }
};

const ChromaTables& Tables() {
    static const ChromaTables tables;
    return tables;
}

// The luma term trunc(1.164383 × 65536 × (y − 16) + 32768) is 76309 × y − 1188176, one more
// from y = 250 on (the product's fraction adds up to a whole step there). Kept as arithmetic
// rather than a table so that it vectorises; the constant goes into the chroma terms.
constexpr int kLumaStep = 76309;
constexpr int kLumaBase = -1188176;
constexpr int kLumaCarryFrom = 250;

int Luma(int y) { return kLumaStep * y + (y >= kLumaCarryFrom ? 1 : 0); }

uint32_t Channel(int fixed) { return static_cast<uint32_t>(std::clamp(fixed >> 16, 0, 255)); }

uint32_t Pixel(int y, int blue, int green, int red) {
    const int l = Luma(y);
    return Channel(l + blue) | Channel(l + green) << 8 | Channel(l + red) << 16 | 0xFF000000u;
}

// Four pixels at a time in 32-bit lanes, a size every x86-64 vector unit has.
constexpr int kLanes = 4;
typedef int32_t Lanes __attribute__((vector_size(16)));
typedef int32_t HalfLanes __attribute__((vector_size(8)));
typedef uint8_t LaneBytes __attribute__((vector_size(4)));

Lanes ChannelLanes(Lanes fixed) {
    Lanes v = fixed >> 16;
    v &= ~(v >> 31);  // negatives to 0
    return v > 255 ? Lanes{} + 255 : v;
}

void FourPixels(const uint8_t* luma, Lanes blue, Lanes green, Lanes red, uint8_t* out) {
    LaneBytes bytes;
    std::memcpy(&bytes, luma, sizeof bytes);
    const Lanes y = __builtin_convertvector(bytes, Lanes);
    const Lanes l = y * kLumaStep - (y >= kLumaCarryFrom);  // a true lane compares as −1
    const Lanes pixels = ChannelLanes(l + blue) | ChannelLanes(l + green) << 8 | ChannelLanes(l + red) << 16 |
                         static_cast<int32_t>(0xFF000000u);
    std::memcpy(out, &pixels, sizeof pixels);
}

// Pixels are converted in runs of this many; their chroma terms wait on the stack.
constexpr int kRun = 128;

// The chroma terms of the samples [first, first + count) of one chroma row, base included.
struct ChromaRun {
    alignas(16) int32_t blue[kRun];
    alignas(16) int32_t green[kRun];
    alignas(16) int32_t red[kRun];

    void Fill(const uint8_t* cb, const uint8_t* cr, int first, int count) {
        const ChromaTables& t = Tables();
        for (int i = 0; i < count; ++i) {
            const uint8_t b = cb[first + i], r = cr[first + i];
            blue[i] = t.blueFromCb[b] + kLumaBase;
            green[i] = t.greenFromCb[b] + t.greenFromCr[r] + kLumaBase;
            red[i] = t.redFromCr[r] + kLumaBase;
        }
    }
};

Lanes Load(const int32_t* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Two chroma terms, each doubled for the two pixels that share it.
Lanes LoadDoubled(const int32_t* p) {
    HalfLanes v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_shufflevector(v, v, 0, 0, 1, 1);
}

// `count` pixels of a row whose first pixel lies in coded column `column`.
void ConvertRun(const uint8_t* luma, const ChromaRun& chroma, int column, int shiftX, int count, uint8_t* out) {
    int x = 0;
    // Vectors need each lane pair to share a chroma sample: an even first column when halved.
    if (shiftX == 0) {
        for (; x + kLanes <= count; x += kLanes)
            FourPixels(luma + x, Load(chroma.blue + x), Load(chroma.green + x), Load(chroma.red + x), out + 4 * x);
    } else if ((column & 1) == 0) {
        for (; x + kLanes <= count; x += kLanes)
            FourPixels(luma + x, LoadDoubled(chroma.blue + x / 2), LoadDoubled(chroma.green + x / 2),
                        LoadDoubled(chroma.red + x / 2), out + 4 * x);
    }
    const int firstSample = column >> shiftX;
    for (; x < count; ++x) {
        const int c = ((column + x) >> shiftX) - firstSample;
        const uint32_t pixel = Pixel(luma[x], chroma.blue[c], chroma.green[c], chroma.red[c]);
        std::memcpy(out + 4 * x, &pixel, sizeof pixel);
    }
}

} // namespace

void ConvertYCbCrToBgrx(const YCbCrPicture& picture, int width, int firstRow, int rowCount, uint8_t* out,
                        int outStride) {
    const int shiftX = picture.chromaShiftX, shiftY = picture.chromaShiftY;
    const int endRow = firstRow + rowCount;
    ChromaRun chroma;
    for (int row = firstRow; row < endRow;) {
        // Rows that share a chroma row share its terms.
        const int codedRow = picture.pictureY + row;
        const int rows = shiftY && (codedRow & 1) == 0 && row + 1 < endRow ? 2 : 1;
        const ptrdiff_t chromaRow = codedRow >> shiftY;
        const uint8_t* cb = picture.plane[1] + chromaRow * picture.stride[1];
        const uint8_t* cr = picture.plane[2] + chromaRow * picture.stride[2];
        for (int x = 0; x < width; x += kRun) {
            const int count = std::min(kRun, width - x);
            const int column = picture.pictureX + x;
            const int firstSample = column >> shiftX;
            chroma.Fill(cb, cr, firstSample, ((column + count - 1) >> shiftX) - firstSample + 1);
            for (int r = 0; r < rows; ++r) {
                const uint8_t* luma =
                    picture.plane[0] + static_cast<ptrdiff_t>(codedRow + r) * picture.stride[0] + column;
                ConvertRun(luma, chroma, column, shiftX, count, out + static_cast<ptrdiff_t>(row + r) * outStride + 4 * x);
            }
        }
        row += rows;
    }
}

} // namespace host
