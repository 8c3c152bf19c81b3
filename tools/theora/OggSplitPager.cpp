/*
 * Cuts packets into Ogg lacing segments, queues them and builds each page by hand. Add emits pages
 * while enough segments wait and Finish emits the remainder; both go through Emit, which carries
 * the page number and the continued flag to the next page. Finish belongs after the last Add.
 */
#include "tools/theora/OggSplitPager.h"

#include "tools/theora/OggPages.h"

#include <cstring>

namespace tools {

OggSplitPager::OggSplitPager(int serial, long firstPage, int segmentsPerPage)
    : serial_(serial), page_(firstPage), perPage_(static_cast<size_t>(segmentsPerPage)) {}

void OggSplitPager::Add(std::FILE* out, const ogg_packet& packet) {
    long left = packet.bytes;
    const unsigned char* data = packet.packet;
    do {
        // A segment below 255 bytes ends a packet, so a multiple of 255 needs an empty segment
        // after it: 600 bytes become 255, 255, 90, and 510 become 255, 255, 0. The loop tests at
        // its end so that an empty packet still gets its one segment.
        const long size = left < 255 ? left : 255;
        segments_.push_back(
            {std::vector<unsigned char>(data, data + size), size < 255, packet.granulepos, packet.e_o_s != 0});
        data += size;
        left -= size;
        if (size == 255 && left == 0)
            segments_.push_back({{}, true, packet.granulepos, packet.e_o_s != 0});
    } while (left > 0);
    while (segments_.size() >= perPage_)
        Emit(out, perPage_);
}

void OggSplitPager::Finish(std::FILE* out) {
    if (!segments_.empty())
        Emit(out, segments_.size());
}

void OggSplitPager::Emit(std::FILE* out, size_t count) {
    // 27 fixed bytes, then one length byte per segment. `count` must be 1 to 255, as byte 26 holds
    // it.
    std::vector<unsigned char> header(27 + count), body;
    std::memcpy(header.data(), "OggS", 4);
    // -1 marks a page on which no packet ends; otherwise the last packet to end there supplies the
    // position.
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
    // The checksum covers header and body, so both must be complete by now.
    ogg_page_checksum_set(&page);
    WriteOggPage(out, page);
}

} // namespace tools
