/*
 * Encodes the caller's pictures as Theora and puts the packets, with an optional Vorbis tone, into
 * one Ogg file. The constructor opens the file, sets up the encoders and writes the headers; each
 * WriteFrame encodes one picture and writes the pages that are ready, and Finish writes the rest.
 * `ok_` gates these steps: it turns true once the headers have been written and false again when
 * encoding fails. WriteClip runs the whole sequence, taking its pictures from the spec's pixel
 * function.
 */
#include "tools/theora/TheoraClipWriter.h"

#include "tools/theora/OggPages.h"
#include "tools/theora/OggSplitPager.h"
#include "tools/theora/VorbisToneStream.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

// The value must round to 0–255 to survive the cast; the clamped inputs below keep it within
// 16–240.
uint8_t Rounded(float value) { return static_cast<uint8_t>(std::lround(value)); }

} // namespace

YCbCr RgbToYCbCr(float red, float green, float blue) {
    const float r = std::clamp(red, 0.0f, 1.0f), g = std::clamp(green, 0.0f, 1.0f), b = std::clamp(blue, 0.0f, 1.0f);
    // White gives Y = 16 + 65.481 + 128.553 + 24.966 = 235 and 128 for both chroma values, whose
    // weights add up to 0. Pure red gives 81, 90, 240.
    return {Rounded(16.0f + 65.481f * r + 128.553f * g + 24.966f * b),
            Rounded(128.0f - 37.797f * r - 74.203f * g + 112.0f * b),
            Rounded(128.0f + 112.0f * r - 93.786f * g - 18.214f * b)};
}

TheoraClipWriter::TheoraClipWriter(const std::string& path, const ClipSpec& spec) : spec_(spec) {
    // These three come before any early return, because the destructor clears them even when the
    // file or an encoder could not be set up.
    th_info_init(&info_);
    th_comment_init(&comment_);
    ogg_stream_init(&stream_, 1);
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_)
        return;
    if (spec.vorbis) {
        sound_ = std::make_unique<VorbisToneStream>();
        if (!sound_->Ok())
            return;
    }
    if (spec.theora) {
        // Rounds up to a multiple of 16, the size of Theora's macroblocks: picX 5 and width 64
        // give 69, plus 15 is 84, and clearing the low four bits leaves 80.
        info_.frame_width = static_cast<ogg_uint32_t>((spec.picX + spec.width + 15) & ~15);
        info_.frame_height = static_cast<ogg_uint32_t>((spec.picY + spec.height + 15) & ~15);
        info_.pic_width = static_cast<ogg_uint32_t>(spec.width);
        info_.pic_height = static_cast<ogg_uint32_t>(spec.height);
        info_.pic_x = static_cast<ogg_uint32_t>(spec.picX);
        info_.pic_y = static_cast<ogg_uint32_t>(spec.picY);
        info_.fps_numerator = static_cast<ogg_uint32_t>(spec.fpsNumerator);
        info_.fps_denominator = static_cast<ogg_uint32_t>(spec.fpsDenominator);
        info_.aspect_numerator = 1;
        info_.aspect_denominator = 1;
        info_.colorspace = TH_CS_UNSPECIFIED;
        info_.pixel_fmt = spec.format;
        info_.quality = spec.quality;
        info_.target_bitrate = 0;
        // The low 6 bits of a granule position count the frames since the last keyframe, which
        // leaves room for distances up to 63.
        info_.keyframe_granule_shift = 6;
        encoder_.reset(th_encode_alloc(&info_));
        if (!encoder_)
            return;
        // A local copy, because the call takes a writable pointer and may store the interval it
        // settled on.
        int interval = spec.keyframeInterval;
        th_encode_ctl(encoder_.get(), TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval);
    }
    WriteFirstPages();
    ok_ = true;
}

TheoraClipWriter::~TheoraClipWriter() {
    ogg_stream_clear(&stream_);
    th_comment_clear(&comment_);
    th_info_clear(&info_);
}

// Each stream's identification header opens the file on a page of its own; the other
// headers follow, before any frame.
void TheoraClipWriter::WriteFirstPages() {
    std::FILE* out = file_.get();
    if (sound_)
        sound_->WriteFirstPage(out);
    if (encoder_) {
        ogg_packet packet;
        if (th_encode_flushheader(encoder_.get(), &comment_, &packet) > 0) {
            ogg_stream_packetin(&stream_, &packet);
            FlushOggStream(out, stream_);
        }
        // These headers only queue here, behind the sound's; the flush at the end of the method
        // writes them and lets the first frame start on a fresh page.
        while (th_encode_flushheader(encoder_.get(), &comment_, &packet) > 0)
            ogg_stream_packetin(&stream_, &packet);
    }
    if (sound_)
        sound_->WriteHeaderPages(out);
    if (encoder_)
        FlushOggStream(out, stream_);
}

// The size check also keeps EncodeFrame's indexing inside the picture. A refused picture leaves
// the writer usable, while an encoder failure is final.
bool TheoraClipWriter::WriteFrame(const std::vector<YCbCr>& picture) {
    if (!ok_ || !encoder_ || written_ >= spec_.frames ||
        picture.size() != static_cast<size_t>(spec_.width) * static_cast<size_t>(spec_.height))
        return false;
    if (!EncodeFrame(picture)) {
        ok_ = false;
        return false;
    }
    // The whole tone goes in at once behind the middle frame: in a clip of 10 frames, after frame
    // 5 counted from 0.
    if (sound_ && written_ == spec_.frames / 2)
        sound_->WriteSound(file_.get());
    ++written_;
    return true;
}

bool TheoraClipWriter::EncodeFrame(const std::vector<YCbCr>& picture) {
    // 4:4:4 keeps chroma at full size, 4:2:2 halves its width, and 4:2:0 halves width and height.
    const int hshift = spec_.format == TH_PF_444 ? 0 : 1;
    const int vshift = spec_.format == TH_PF_420 ? 1 : 0;
    const int fw = static_cast<int>(info_.frame_width), fh = static_cast<int>(info_.frame_height);
    th_ycbcr_buffer buffer;
    for (int p = 0; p < 3; ++p) {
        const int w = p ? fw >> hshift : fw, h = p ? fh >> vshift : fh;
        std::vector<uint8_t>& plane = planes_[p];
        plane.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        buffer[p] = {w, h, w, plane.data()};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A chroma sample is shifted back to frame coordinates before the picture's offset
                // comes off. In 4:2:0 with picX 4, chroma column 3 stands for frame column 6 and
                // so picture column 2.
                const int px = (p ? x << hshift : x) - spec_.picX;
                const int py = (p ? y << vshift : y) - spec_.picY;
                const bool inside = px >= 0 && py >= 0 && px < spec_.width && py < spec_.height;
                const YCbCr c = inside ? picture[static_cast<size_t>(py) * static_cast<size_t>(spec_.width) +
                                                 static_cast<size_t>(px)]
                                       : spec_.padding;
                plane[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    p == 0 ? c.y : p == 1 ? c.cb : c.cr;
            }
    }
    if (th_encode_ycbcr_in(encoder_.get(), buffer) != 0)
        return false;
    std::FILE* out = file_.get();
    ogg_packet packet;
    // The flag is true for the clip's last frame, so that the encoder marks its final packet as
    // the end of the stream.
    while (th_encode_packetout(encoder_.get(), written_ == spec_.frames - 1, &packet) > 0) {
        if (spec_.segmentsPerPage) {
            // Made at the first packet, when the headers have been written and `pageno` is the
            // next free number. The serial matches `stream_`, which gets no more packets from here
            // on, so the flushes below find it empty.
            if (!pager_)
                pager_ = std::make_unique<OggSplitPager>(1, stream_.pageno, spec_.segmentsPerPage);
            pager_->Add(out, packet);
        } else {
            ogg_stream_packetin(&stream_, &packet);
        }
    }
    if (spec_.pagePerFrame)
        FlushOggStream(out, stream_);
    else
        WriteFullOggPages(out, stream_);
    return true;
}

bool TheoraClipWriter::Finish() {
    if (!file_)
        return false;
    std::FILE* out = file_.get();
    bool complete = ok_ && (!encoder_ || written_ == spec_.frames);
    if (ok_ && encoder_) {
        FlushOggStream(out, stream_);
        if (pager_)
            pager_->Finish(out);
    }
    // Without video no middle frame has triggered the sound, so it is written here.
    if (ok_ && sound_ && !encoder_)
        sound_->WriteSound(out);
    complete = complete && std::ferror(out) == 0;
    // release() keeps the deleter from closing the file a second time. fclose writes out buffered
    // bytes, so it can still fail here.
    if (std::fclose(file_.release()) != 0)
        complete = false;
    return complete;
}

bool WriteClip(const std::string& path, const ClipSpec& spec) {
    TheoraClipWriter writer(path, spec);
    if (!writer.Ok())
        return false;
    // A negative size counts as 0, since converting it to size_t would ask for a huge buffer.
    std::vector<YCbCr> picture(static_cast<size_t>(std::max(spec.width, 0)) * static_cast<size_t>(std::max(spec.height, 0)));
    for (int n = 0; spec.theora && n < spec.frames; ++n) {
        for (int y = 0; y < spec.height; ++y)
            for (int x = 0; x < spec.width; ++x)
                picture[static_cast<size_t>(y) * static_cast<size_t>(spec.width) + static_cast<size_t>(x)] =
                    spec.pixel(n, x, y);
        if (!writer.WriteFrame(picture))
            return false;
    }
    return writer.Finish();
}

} // namespace tools
