/*
 * Decodes the Theora stream of an Ogg file into pictures and can seek by frame number. Open reads
 * the header packets, walks the page headers into pages_ and finishes with SeekTo(0), which sets
 * up the reading state. Data then flows from source_ through sync_ into pages, through stream_
 * into packets that NextPacket numbers, and through decoder_ into the planes of picture_, which
 * ConvertRows turns into pixels. The end of the data or damage leads to End, after which no
 * picture comes until another SeekTo.
 */
#include "host/video/TheoraDecoder.h"

#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraVideoFrame.h"
#include "host/video/YCbCrToBgrx.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

constexpr size_t kReadChunk = 16384;
// A file whose first bytes hold no Ogg page is not searched to its end.
constexpr uint64_t kOggSearchLimit = 65536;
constexpr uint32_t kMaxPictureSide = 16384;

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Eight 0xFF bytes come out as -1, the granule position Ogg gives a page on which no packet ends;
// BuildPageTable leaves such pages out.
int64_t Le64(const uint8_t* p) {
    return static_cast<int64_t>(uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32);
}

bool IsTheoraHeader(const ogg_packet& packet) {
    return packet.bytes >= 7 && packet.packet[0] == 0x80 && std::memcmp(packet.packet + 1, "theora", 6) == 0;
}

} // namespace

TheoraDecoder::TheoraDecoder(std::unique_ptr<TheoraFileDataSource> source) : source_(std::move(source)) {
    ogg_sync_init(&sync_);
    th_info_init(&info_);
    th_comment_init(&comment_);
}

TheoraDecoder::~TheoraDecoder() {
    if (decoder_)
        th_decode_free(decoder_);
    if (setup_)
        th_setup_free(setup_);
    th_comment_clear(&comment_);
    th_info_clear(&info_);
    if (haveStream_)
        ogg_stream_clear(&stream_);
    ogg_sync_clear(&sync_);
}

std::unique_ptr<TheoraDecoder> TheoraDecoder::Open(std::unique_ptr<TheoraFileDataSource> source,
                                                   std::string& error) {
    if (!source) {
        error = "no data source";
        return nullptr;
    }
    if (!source->IsOpen()) {
        error = "cannot open the file: " + source->OpenError();
        return nullptr;
    }
    if (source->Size() == 0) {
        error = "the file is empty";
        return nullptr;
    }
    std::unique_ptr<TheoraDecoder> decoder(new TheoraDecoder(std::move(source)));
    if (!decoder->ReadHeaders(error))
        return nullptr;
    const th_info& info = decoder->info_;
    if (info.pic_width == 0 || info.pic_height == 0 || info.pic_width > kMaxPictureSide ||
        info.pic_height > kMaxPictureSide) {
        error = "the picture size is out of range";
        return nullptr;
    }
    if (info.fps_numerator == 0 || info.fps_denominator == 0) {
        error = "the stream has no frame rate";
        return nullptr;
    }
    if (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444) {
        error = "unsupported pixel format";
        return nullptr;
    }
    decoder->decoder_ = th_decode_alloc(&decoder->info_, decoder->setup_);
    if (!decoder->decoder_) {
        error = "damaged Theora header";
        return nullptr;
    }
    decoder->BuildPageTable();
    if (decoder->frameCount_ <= 0) {
        error = "no complete video frame";
        return nullptr;
    }
    YCbCrPicture& picture = decoder->picture_;
    picture.chromaShiftX = info.pixel_fmt == TH_PF_444 ? 0 : 1;
    picture.chromaShiftY = info.pixel_fmt == TH_PF_420 ? 1 : 0;
    picture.pictureX = static_cast<int>(info.pic_x);
    picture.pictureY = static_cast<int>(info.pic_y);
    // The header and table passes left the source somewhere in the file and old pages in sync_ and
    // stream_; this drops them and rewinds to the first frame.
    decoder->SeekTo(0);
    return decoder;
}

// Returns false at the end of the file and also when libogg gives no buffer, so either one ends
// the callers' loops.
bool TheoraDecoder::ReadMore() {
    char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(kReadChunk));
    const size_t got = buffer ? source_->Read(buffer, kReadChunk) : 0;
    ogg_sync_wrote(&sync_, static_cast<long>(got));
    return got > 0;
}

// Tries the first page of each stream in a temporary stream state until one holds a Theora header,
// then feeds that stream's packets to th_decode_headerin until setup_ is filled.
bool TheoraDecoder::ReadHeaders(std::string& error) {
    uint64_t consumed = 0;
    bool sawPage = false;
    for (;;) {
        ogg_page page;
        const int found = ogg_sync_pageout(&sync_, &page);
        if (found == 0) {
            if (!sawPage && consumed >= kOggSearchLimit) {
                error = "not an Ogg file";
                return false;
            }
            if (!ReadMore()) {
                error = !sawPage ? "not an Ogg file"
                        : !haveStream_ ? "no Theora video stream"
                                       : "the Theora headers are incomplete";
                return false;
            }
            consumed += kReadChunk;
            continue;
        }
        if (found < 0)
            continue;
        sawPage = true;
        const int serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page)) {
            if (haveStream_)
                continue;
            ogg_stream_state probe;
            ogg_stream_init(&probe, serial);
            ogg_packet packet;
            if (ogg_stream_pagein(&probe, &page) != 0 || ogg_stream_packetout(&probe, &packet) != 1) {
                ogg_stream_clear(&probe);
                continue;
            }
            if (th_decode_headerin(&info_, &comment_, &setup_, &packet) <= 0) {
                const bool theora = IsTheoraHeader(packet);
                ogg_stream_clear(&probe);
                if (theora) {
                    error = "damaged Theora header";
                    return false;
                }
                // Another codec's stream: start over with clean header state.
                th_comment_clear(&comment_);
                th_info_clear(&info_);
                th_info_init(&info_);
                th_comment_init(&comment_);
                continue;
            }
            // The struct copy hands the probe's buffers to stream_, so the probe is not cleared on
            // this path; haveStream_ tells the destructor to clear them.
            stream_ = probe;
            haveStream_ = true;
            serial_ = serial;
        } else {
            if (!haveStream_) {
                error = "no Theora video stream";
                return false;
            }
            if (serial != serial_ || ogg_stream_pagein(&stream_, &page) != 0)
                continue;
        }
        ogg_packet packet;
        int got;
        // The loop must stop as soon as setup_ exists: the next packet may be video data, for
        // which th_decode_headerin returns 0, and that would be reported as a damaged header.
        while (!setup_ && (got = ogg_stream_packetout(&stream_, &packet)) != 0) {
            if (got < 0 || th_decode_headerin(&info_, &comment_, &setup_, &packet) <= 0) {
                error = "damaged Theora header";
                return false;
            }
        }
        if (setup_)
            return true;
    }
}

// Walks the page headers of the whole file (bodies are skipped), so that a seek knows where
// each keyframe's page is and the frame count comes from the last granule position. The
// walk stops at the first damaged or incomplete page.
void TheoraDecoder::BuildPageTable() {
    const uint64_t size = source_->Size();
    uint64_t offset = 0;
    uint8_t head[27];
    uint8_t lacing[255];
    while (offset + sizeof head <= size) {
        if (!source_->Seek(offset) || source_->Read(head, sizeof head) != sizeof head)
            break;
        if (std::memcmp(head, "OggS", 4) != 0 || head[4] != 0)
            break;
        const size_t segments = head[26];
        if (source_->Read(lacing, segments) != segments)
            break;
        // A page's body is as long as its lacing values together: 255, 255 and 10 make 520 bytes,
        // so with 27 + 3 header bytes the next page starts 550 bytes on.
        uint64_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += lacing[i];
        const uint64_t end = offset + sizeof head + segments + body;
        if (end > size)
            break;
        const int64_t granule = Le64(head + 6);
        if (static_cast<int>(Le32(head + 14)) == serial_ && granule >= 0) {
            const int64_t frame = th_granule_frame(decoder_, granule);
            const int shift = info_.keyframe_granule_shift;
            // The granule position holds the keyframe above the shift and the distance from it in
            // the low bits. With a shift of 6, granule 645 is 10 × 64 + 5, and clearing the low
            // bits leaves 640, the keyframe's own granule.
            const int64_t keyframe = th_granule_frame(decoder_, (granule >> shift) << shift);
            // Frames never decrease along pages_; SeekTo's search for the start page and the frame
            // count, taken from the last entry, both rely on that.
            if (frame >= 0 && keyframe >= 0 && keyframe <= frame &&
                (pages_.empty() || frame >= pages_.back().frame))
                pages_.push_back({offset, frame, keyframe});
        }
        offset = end;
    }
    tableEnd_ = offset;
    tableCut_ = offset < size;
    frameCount_ = pages_.empty() ? 0 : pages_.back().frame + 1;
}

// Decoding can only begin at a keyframe, so this goes back to the latest one the table shows at or
// before the target. With keyframes at 0 and 64 and a target of 70, skipUntil_ becomes 64 and
// dropBefore_ 70: frames 64 to 69 are decoded but not handed out.
void TheoraDecoder::SeekTo(int64_t frame) {
    const int64_t target = std::clamp<int64_t>(frame, 0, frameCount_ - 1);
    int64_t keyframe = 0;
    for (const Page& page : pages_) {
        if (page.keyframe > target)
            break;
        keyframe = std::max(keyframe, page.keyframe);
    }
    // The keyframe's packet starts on the last page that completes an earlier frame (or
    // later); from the file's start, the header packets are skipped like other streams.
    uint64_t start = 0;
    for (const Page& page : pages_) {
        if (page.frame >= keyframe)
            break;
        start = page.offset;
    }
    // Without these resets, bytes and half-built packets from the old place would be joined to
    // data from the new one, and the jump in page numbers would look like a missing page.
    ogg_sync_reset(&sync_);
    ogg_stream_reset(&stream_);
    ended_ = !source_->Seek(start);
    syncOffset_ = start;
    pageOffset_ = start;
    skippedAt_.reset();
    nextFrame_ = keyframe;
    damage_.reset();
    pagePackets_.clear();
    nextPacket_ = 0;
    skipUntil_ = keyframe;
    dropBefore_ = target;
    needKeyframe_ = true;
}

// Packets are numbered from their page's granule position, which names the frame of the
// last packet completed on the page; so numbering holds right after a seek.
bool TheoraDecoder::NextPacket(NumberedPacket& out) {
    for (;;) {
        // Queued packets point into stream_'s own buffer, so the next page is taken in only after
        // all of them have been handed out.
        if (nextPacket_ < pagePackets_.size()) {
            out = pagePackets_[nextPacket_++];
            return true;
        }
        if (ended_)
            return false;
        ogg_page page;
        // The result is a byte count, positive for a whole page and negative for bytes skipped,
        // which lets syncOffset_ follow the position in the file.
        const long found = ogg_sync_pageseek(&sync_, &page);
        if (found == 0) {
            ended_ = !ReadMore();
            continue;
        }
        if (found < 0) {
            if (!skippedAt_)
                skippedAt_ = syncOffset_;
            syncOffset_ += static_cast<uint64_t>(-found);
            continue;
        }
        pageOffset_ = syncOffset_;
        syncOffset_ += static_cast<uint64_t>(found);
        if (ogg_page_serialno(&page) != serial_ || ogg_stream_pagein(&stream_, &page) != 0)
            continue;
        pagePackets_.clear();
        nextPacket_ = 0;
        ogg_packet packet;
        int got;
        while ((got = ogg_stream_packetout(&stream_, &packet)) != 0) {
            if (got < 0) {
                // A page is missing: what follows is coded from frames that never came.
                End(true);
                return false;
            }
            if (!th_packet_isheader(&packet))
                pagePackets_.push_back({packet, -1});
        }
        const int64_t granule = ogg_page_granulepos(&page);
        const int64_t last = granule >= 0 ? th_granule_frame(decoder_, granule) : -1;
        const int64_t count = static_cast<int64_t>(pagePackets_.size());
        // Numbering back from the last packet would give the first one a negative frame. A page on
        // which no packet ends has last -1 and count 0, and passes because -1 is not below -1.
        if (last < count - 1) {
            // Data without a place in time: the stream is damaged here.
            pagePackets_.clear();
            continue;
        }
        // With last 41 and three packets, the frames are 39, 40 and 41.
        for (int64_t i = 0; i < count; ++i)
            pagePackets_[static_cast<size_t>(i)].frame = last - (count - 1) + i;
        // Packets have followed the skipped bytes, so a later end of the stream must not be placed
        // at that gap.
        if (count > 0)
            skippedAt_.reset();
    }
}

bool TheoraDecoder::Decode(TheoraVideoFrame& out) {
    if (!DecodePicture(out))
        return false;
    ConvertRows(out, 0, out.Height());
    return true;
}

bool TheoraDecoder::DecodePicture(TheoraVideoFrame& out) {
    NumberedPacket next;
    while (NextPacket(next)) {
        if (next.frame >= frameCount_)
            break;
        if (next.frame < skipUntil_)
            continue;
        // The first packet decoded after a seek must be the very keyframe SeekTo chose; any other
        // would build on reference pictures left from the old position.
        if (needKeyframe_ && (next.frame != skipUntil_ || th_packet_iskeyframe(&next.packet) != 1)) {
            End(true);
            return false;
        }
        needKeyframe_ = false;
        if (th_decode_packetin(decoder_, &next.packet, nullptr) < 0) {
            End(true);
            return false;
        }
        // Counts dropped frames too, so damage met on the way to the target is reported at the
        // right frame.
        nextFrame_ = next.frame + 1;
        if (next.frame < dropBefore_)
            continue;
        th_ycbcr_buffer planes;
        th_decode_ycbcr_out(decoder_, planes);
        // Only pointers are stored: the planes belong to decoder_ and hold this picture until the
        // next packet is decoded, so rows have to be converted before then.
        for (int i = 0; i < 3; ++i) {
            picture_.plane[i] = planes[i].data;
            picture_.stride[i] = planes[i].stride;
        }
        out.SetTime(next.frame, static_cast<float>(static_cast<double>(next.frame) / Fps()));
        return true;
    }
    End(false);
    return false;
}

void TheoraDecoder::End(bool failed) {
    ended_ = true;
    pagePackets_.clear();
    // The first report since the seek stands: when NextPacket has already called End(true), the
    // End(false) at the bottom of DecodePicture changes nothing. An end is clean only if nothing
    // failed, the page table reached the end of the file and every counted frame was decoded.
    if (damage_ || !(failed || tableCut_ || nextFrame_ < frameCount_))
        return;
    // Bytes that were no page come first; then the page that failed; a stream that simply
    // ran out where the page headers stopped ends there.
    uint64_t offset = syncOffset_;
    if (skippedAt_)
        offset = *skippedAt_;
    else if (failed)
        offset = pageOffset_;
    else if (tableCut_)
        offset = tableEnd_;
    damage_ = TheoraDamage{nextFrame_, offset};
}

void TheoraDecoder::ConvertRows(TheoraVideoFrame& out, int firstRow, int rowCount) const {
    const int width = std::min(out.Width(), Width());
    // Rows past either picture are cut off: firstRow 470 and rowCount 20 with both heights 480
    // convert 10 rows.
    const int end = std::min({firstRow + rowCount, out.Height(), Height()});
    if (firstRow < 0 || firstRow >= end || width <= 0)
        return;
    ConvertYCbCrToBgrx(picture_, width, firstRow, end - firstRow, out.Pixels(), out.Stride());
}

} // namespace host
