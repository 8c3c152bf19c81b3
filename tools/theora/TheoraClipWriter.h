#pragma once
// Writes Ogg Theora clips from pictures made by the caller, with an optional Vorbis stream
// beside the video (its first page ahead of the video's). The tests write small clips with
// it, the video tool the sample game's, the benchmark the one it plays.

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tools {

class OggSplitPager;
class VorbisToneStream;

struct YCbCr {
    uint8_t y, cb, cr;
};

// BT.601 video range (Y 16–235, Cb and Cr 16–240) from red, green and blue in 0–1; values
// outside 0–1 are clamped.
YCbCr RgbToYCbCr(float red, float green, float blue);

// The picture's pixel (x, y) in frame n.
using PixelSource = std::function<YCbCr(int frame, int x, int y)>;

struct ClipSpec {
    int width = 64;
    int height = 32;
    int frames = 10;
    int fpsNumerator = 10;
    int fpsDenominator = 1;
    th_pixel_fmt format = TH_PF_420;
    int keyframeInterval = 4;
    int quality = 63;  // libtheora's 0–63; lower gives smaller files
    // The picture's place in the coded frame, which is padded to multiples of 16; the
    // padding is filled with `padding`.
    int picX = 0;
    int picY = 0;
    YCbCr padding{200, 60, 200};
    bool pagePerFrame = false;  // else libogg's natural page sizes,
    int segmentsPerPage = 0;    // or, when not 0, video pages of this many lacing segments (255 bytes)
    bool theora = true;
    bool vorbis = false;
    // Used by WriteClip only; a TheoraClipWriter takes its pictures from WriteFrame.
    PixelSource pixel = [](int, int, int) { return YCbCr{128, 128, 128}; };
};

class TheoraClipWriter {
public:
    // Creates the file and writes the streams' headers; Ok() tells whether that worked.
    TheoraClipWriter(const std::string& path, const ClipSpec& spec);
    ~TheoraClipWriter();
    TheoraClipWriter(const TheoraClipWriter&) = delete;
    TheoraClipWriter& operator=(const TheoraClipWriter&) = delete;

    bool Ok() const { return ok_; }
    // The next of the clip's frames: width × height pixels, row by row. The chroma planes
    // take the top-left pixel of each block they cover. False for a picture of another size,
    // a frame past the clip's frame count, a clip without video, or once the writer has failed.
    bool WriteFrame(const std::vector<YCbCr>& picture);
    // Writes what is left and closes the file; true when every frame the clip asked for was written
    // and every byte reached the file.
    bool Finish();

private:
    void WriteFirstPages();
    bool EncodeFrame(const std::vector<YCbCr>& picture);

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    struct EncoderFree {
        void operator()(th_enc_ctx* encoder) const { th_encode_free(encoder); }
    };

    ClipSpec spec_;
    std::unique_ptr<std::FILE, FileCloser> file_;  // closed by Finish or the destructor
    bool ok_ = false;
    th_info info_;
    th_comment comment_;
    std::unique_ptr<th_enc_ctx, EncoderFree> encoder_;
    ogg_stream_state stream_;
    std::unique_ptr<VorbisToneStream> sound_;
    std::unique_ptr<OggSplitPager> pager_;
    std::vector<uint8_t> planes_[3];
    int written_ = 0;
};

// The whole clip, every frame's pixels from spec.pixel.
bool WriteClip(const std::string& path, const ClipSpec& spec);

} // namespace tools
