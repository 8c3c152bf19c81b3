/*
 * Encodes a fixed mono tone with libvorbis as Ogg stream number 2. WriteFirstPage,
 * WriteHeaderPages and WriteSound are meant to run once each in that order, and only while Ok() is
 * true, because the analysis state exists only then.
 */
#include "tools/theora/VorbisToneStream.h"

#include "tools/theora/OggPages.h"

#include <cmath>

namespace tools {

VorbisToneStream::VorbisToneStream() {
    vorbis_info_init(&info_);
    ok_ = vorbis_encode_init_vbr(&info_, 1, 22050, 0.1f) == 0;
    vorbis_comment_init(&comment_);
    if (ok_) {
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
    }
    ogg_stream_init(&stream_, 2);
}

VorbisToneStream::~VorbisToneStream() {
    ogg_stream_clear(&stream_);
    // Block and analysis state were set up only on success, and they go before `info_`, which they
    // refer to.
    if (ok_) {
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
}

void VorbisToneStream::WriteFirstPage(std::FILE* out) {
    ogg_packet id, comment, books;
    vorbis_analysis_headerout(&dsp_, &comment_, &id, &comment, &books);
    ogg_stream_packetin(&stream_, &id);
    FlushOggStream(out, stream_);
    // Queued without a flush, so another stream's first page can come before them.
    ogg_stream_packetin(&stream_, &comment);
    ogg_stream_packetin(&stream_, &books);
}

void VorbisToneStream::WriteHeaderPages(std::FILE* out) { FlushOggStream(out, stream_); }

void VorbisToneStream::WriteSound(std::FILE* out) {
    // 11025 samples at 22050 a second last 0.5 seconds; steps of 0.1 radian give about 351 Hz.
    const int samples = 11025;
    float** buffer = vorbis_analysis_buffer(&dsp_, samples);
    for (int i = 0; i < samples; ++i)
        buffer[0][i] = 0.1f * std::sin(static_cast<float>(i) * 0.1f);
    vorbis_analysis_wrote(&dsp_, samples);
    // A count of 0 declares the end of the input, which releases the last blocks.
    vorbis_analysis_wrote(&dsp_, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
        vorbis_analysis(&block_, nullptr);
        vorbis_bitrate_addblock(&block_);
        while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1)
            ogg_stream_packetin(&stream_, &packet);
    }
    FlushOggStream(out, stream_);
}

} // namespace tools
