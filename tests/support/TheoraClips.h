#pragma once
// Ogg Theora clips written at test time with libtheoraenc from generated pictures, with an
// optional Vorbis stream beside the video (its first page ahead of the video's).

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testvideo {

struct YCbCr {
    uint8_t y, cb, cr;
};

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
    // The picture's place in the coded frame, which is padded to multiples of 16; the
    // padding is filled with `padding`.
    int picX = 0;
    int picY = 0;
    YCbCr padding{200, 60, 200};
    bool pagePerFrame = false;  // else libogg's natural page sizes,
    int segmentsPerPage = 0;    // or, when not 0, video pages of this many lacing segments (255 bytes)
    bool theora = true;
    bool vorbis = false;
    PixelSource pixel = [](int, int, int) { return YCbCr{128, 128, 128}; };
};

namespace detail {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

inline void WritePage(std::FILE* out, const ogg_page& page) {
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
}

inline void Flush(std::FILE* out, ogg_stream_state& stream) {
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) > 0)
        WritePage(out, page);
}

inline void PageOut(std::FILE* out, ogg_stream_state& stream) {
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) > 0)
        WritePage(out, page);
}

// Lays packets out on pages of a fixed number of lacing segments, so that packets start on
// one page and end on another; libogg only splits packets of 255 segments and more.
class SplitPager {
public:
    SplitPager(int serial, long firstPage, int segmentsPerPage)
        : serial_(serial), page_(firstPage), perPage_(static_cast<size_t>(segmentsPerPage)) {}

    void Add(std::FILE* out, const ogg_packet& packet) {
        long left = packet.bytes;
        const unsigned char* data = packet.packet;
        do {
            const long size = left < 255 ? left : 255;
            segments_.push_back({std::vector<unsigned char>(data, data + size), size < 255, packet.granulepos,
                                 packet.e_o_s != 0});
            data += size;
            left -= size;
            if (size == 255 && left == 0)
                segments_.push_back({{}, true, packet.granulepos, packet.e_o_s != 0});
        } while (left > 0);
        while (segments_.size() >= perPage_)
            Emit(out, perPage_);
    }
    void Finish(std::FILE* out) {
        if (!segments_.empty())
            Emit(out, segments_.size());
    }

private:
    struct Segment {
        std::vector<unsigned char> bytes;
        bool endsPacket;
        int64_t granule;
        bool last;
    };
    void Emit(std::FILE* out, size_t count) {
        std::vector<unsigned char> header(27 + count), body;
        std::memcpy(header.data(), "OggS", 4);
        int64_t granule = -1;
        bool last = false;
        for (size_t i = 0; i < count; ++i) {
            const Segment& segment = segments_[i];
            header[27 + i] = static_cast<unsigned char>(segment.bytes.size());
            body.insert(body.end(), segment.bytes.begin(), segment.bytes.end());
            if (segment.endsPacket) {
                granule = segment.granule;
                last = segment.last;
            }
        }
        header[5] = static_cast<unsigned char>((continued_ ? 1 : 0) | (last ? 4 : 0));
        for (int i = 0; i < 8; ++i)
            header[6 + i] = static_cast<unsigned char>(static_cast<uint64_t>(granule) >> (8 * i));
        for (int i = 0; i < 4; ++i) {
            header[14 + i] = static_cast<unsigned char>(static_cast<uint32_t>(serial_) >> (8 * i));
            header[18 + i] = static_cast<unsigned char>(static_cast<uint32_t>(page_) >> (8 * i));
        }
        header[26] = static_cast<unsigned char>(count);
        continued_ = !segments_[count - 1].endsPacket;
        segments_.erase(segments_.begin(), segments_.begin() + static_cast<ptrdiff_t>(count));
        ++page_;
        ogg_page page{header.data(), static_cast<long>(header.size()), body.data(), static_cast<long>(body.size())};
        ogg_page_checksum_set(&page);
        WritePage(out, page);
    }

    int serial_;
    long page_;
    size_t perPage_;
    bool continued_ = false;
    std::vector<Segment> segments_;
};

// Half a second of a quiet tone.
class VorbisStream {
public:
    VorbisStream() {
        vorbis_info_init(&info_);
        ok_ = vorbis_encode_init_vbr(&info_, 1, 22050, 0.1f) == 0;
        vorbis_comment_init(&comment_);
        if (ok_) {
            vorbis_analysis_init(&dsp_, &info_);
            vorbis_block_init(&dsp_, &block_);
        }
        ogg_stream_init(&stream_, 2);
    }
    ~VorbisStream() {
        ogg_stream_clear(&stream_);
        if (ok_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    bool Ok() const { return ok_; }
    void WriteFirstPage(std::FILE* out) {
        ogg_packet id, comment, books;
        vorbis_analysis_headerout(&dsp_, &comment_, &id, &comment, &books);
        ogg_stream_packetin(&stream_, &id);
        Flush(out, stream_);
        ogg_stream_packetin(&stream_, &comment);
        ogg_stream_packetin(&stream_, &books);
    }
    void WriteHeaderPages(std::FILE* out) { Flush(out, stream_); }
    void WriteSound(std::FILE* out) {
        const int samples = 11025;
        float** buffer = vorbis_analysis_buffer(&dsp_, samples);
        for (int i = 0; i < samples; ++i)
            buffer[0][i] = 0.1f * std::sin(static_cast<float>(i) * 0.1f);
        vorbis_analysis_wrote(&dsp_, samples);
        vorbis_analysis_wrote(&dsp_, 0);
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1)
                ogg_stream_packetin(&stream_, &packet);
        }
        Flush(out, stream_);
    }

private:
    bool ok_ = false;
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
};

class TheoraStream {
public:
    explicit TheoraStream(const ClipSpec& spec) : spec_(spec) {
        th_info_init(&info_);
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
        info_.quality = 63;
        info_.target_bitrate = 0;
        info_.keyframe_granule_shift = 6;
        encoder_ = th_encode_alloc(&info_);
        th_comment_init(&comment_);
        ogg_stream_init(&stream_, 1);
        if (encoder_) {
            int interval = spec.keyframeInterval;
            th_encode_ctl(encoder_, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval);
        }
    }
    ~TheoraStream() {
        ogg_stream_clear(&stream_);
        th_comment_clear(&comment_);
        if (encoder_)
            th_encode_free(encoder_);
        th_info_clear(&info_);
    }
    bool Ok() const { return encoder_ != nullptr; }
    void WriteFirstPage(std::FILE* out) {
        ogg_packet packet;
        if (th_encode_flushheader(encoder_, &comment_, &packet) > 0) {
            ogg_stream_packetin(&stream_, &packet);
            Flush(out, stream_);
        }
        while (th_encode_flushheader(encoder_, &comment_, &packet) > 0)
            ogg_stream_packetin(&stream_, &packet);
    }
    void WriteHeaderPages(std::FILE* out) { Flush(out, stream_); }
    bool WriteFrame(std::FILE* out, int n) {
        const int hshift = spec_.format == TH_PF_444 ? 0 : 1;
        const int vshift = spec_.format == TH_PF_420 ? 1 : 0;
        const int fw = static_cast<int>(info_.frame_width), fh = static_cast<int>(info_.frame_height);
        std::vector<uint8_t> planes[3];
        th_ycbcr_buffer buffer;
        for (int p = 0; p < 3; ++p) {
            const int w = p ? fw >> hshift : fw, h = p ? fh >> vshift : fh;
            planes[p].resize(static_cast<size_t>(w * h));
            buffer[p] = {w, h, w, planes[p].data()};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int px = (p ? x << hshift : x) - spec_.picX;
                    const int py = (p ? y << vshift : y) - spec_.picY;
                    const bool inside = px >= 0 && py >= 0 && px < spec_.width && py < spec_.height;
                    const YCbCr c = inside ? spec_.pixel(n, px, py) : spec_.padding;
                    planes[p][static_cast<size_t>(y * w + x)] = p == 0 ? c.y : p == 1 ? c.cb : c.cr;
                }
        }
        if (th_encode_ycbcr_in(encoder_, buffer) != 0)
            return false;
        ogg_packet packet;
        while (th_encode_packetout(encoder_, n == spec_.frames - 1, &packet) > 0) {
            if (spec_.segmentsPerPage) {
                if (!pager_)
                    pager_ = std::make_unique<SplitPager>(1, stream_.pageno, spec_.segmentsPerPage);
                pager_->Add(out, packet);
            } else {
                ogg_stream_packetin(&stream_, &packet);
            }
        }
        if (spec_.pagePerFrame)
            Flush(out, stream_);
        else
            PageOut(out, stream_);
        return true;
    }
    void Finish(std::FILE* out) {
        Flush(out, stream_);
        if (pager_)
            pager_->Finish(out);
    }

private:
    ClipSpec spec_;
    th_info info_;
    th_comment comment_;
    th_enc_ctx* encoder_ = nullptr;
    ogg_stream_state stream_;
    std::unique_ptr<SplitPager> pager_;
};

} // namespace detail

// Clip A of the video suites: 64×32 at 10 frames a second, 10 frames. The left half is flat
// grey, one level per frame, so that every frame can be told apart; the right half is black
// in the top rows and white in the bottom rows. So much changes from frame to frame that the
// encoder makes every frame a keyframe.
inline int LeftLuma(int frame) { return 40 + 16 * frame; }

inline ClipSpec ClipA() {
    ClipSpec spec;
    spec.pagePerFrame = true;
    spec.pixel = [](int n, int x, int y) {
        if (x < 32)
            return YCbCr{static_cast<uint8_t>(LeftLuma(n)), 128, 128};
        return YCbCr{static_cast<uint8_t>(y < 16 ? 16 : 235), 128, 128};
    };
    return spec;
}

inline bool WriteClip(const std::string& path, const ClipSpec& spec) {
    detail::File out(std::fopen(path.c_str(), "wb"));
    if (!out)
        return false;
    std::unique_ptr<detail::VorbisStream> sound;
    std::unique_ptr<detail::TheoraStream> video;
    if (spec.vorbis) {
        sound = std::make_unique<detail::VorbisStream>();
        if (!sound->Ok())
            return false;
        sound->WriteFirstPage(out.get());
    }
    if (spec.theora) {
        video = std::make_unique<detail::TheoraStream>(spec);
        if (!video->Ok())
            return false;
        video->WriteFirstPage(out.get());
    }
    if (sound)
        sound->WriteHeaderPages(out.get());
    if (video)
        video->WriteHeaderPages(out.get());
    for (int n = 0; video && n < spec.frames; ++n) {
        if (!video->WriteFrame(out.get(), n))
            return false;
        if (sound && n == spec.frames / 2)
            sound->WriteSound(out.get());
    }
    if (video)
        video->Finish(out.get());
    if (sound && !video)
        sound->WriteSound(out.get());
    return std::ferror(out.get()) == 0;
}

} // namespace testvideo
