#pragma once
// Y'CbCr pictures as libtheora hands them out, converted to B,G,R,X pixels with BT.601 video
// range (Y' 16-235, Cb/Cr 16-240) in 16.16 fixed point. Rows convert independently, so
// several threads can share one picture by rows.

#include <cstdint>

namespace host {

struct YCbCrPicture {
    // Luma, blue and red difference planes of the coded frame, rows `stride` bytes apart.
    const uint8_t* plane[3] = {};
    int stride[3] = {};
    // 1 where the chroma planes are halved across (4:2:0, 4:2:2) or down (4:2:0), else 0.
    int chromaShiftX = 0;
    int chromaShiftY = 0;
    // The displayed picture's top-left corner in the coded frame.
    int pictureX = 0;
    int pictureY = 0;
};

// Converts picture rows [firstRow, firstRow + rowCount), `width` pixels each, to B, G, R, 255;
// picture row r goes to `out` + r × `outStride`.
void ConvertYCbCrToBgrx(const YCbCrPicture& picture, int width, int firstRow, int rowCount, uint8_t* out,
                        int outStride);

} // namespace host
