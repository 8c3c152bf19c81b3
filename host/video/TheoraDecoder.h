#pragma once
// The Theora stream of one Ogg file: header parsing, a table of the stream's pages for
// seeking and the frame count, and decoding frame by frame into B,G,R,X pictures. Other
// logical streams in the file (sound, subtitles) are skipped. Not thread-safe: its clip
// lets one thread at a time use it.

#include "host/video/TheoraDamage.h"
#include "host/video/YCbCrToBgrx.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

class TheoraFileDataSource;
class TheoraVideoFrame;

class TheoraDecoder {
public:
    // Null, with the reason in `error`, when the source is missing, is no Ogg file, holds no
    // Theora stream, has damaged or incomplete headers, or holds no complete frame.
    static std::unique_ptr<TheoraDecoder> Open(std::unique_ptr<TheoraFileDataSource> source,
                                               std::string& error);
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // The displayed picture, cropped from the coded frame.
    int Width() const { return static_cast<int>(info_.pic_width); }
    int Height() const { return static_cast<int>(info_.pic_height); }
    double Fps() const { return static_cast<double>(info_.fps_numerator) / info_.fps_denominator; }
    // From the last granule position in the file.
    int64_t FrameCount() const { return frameCount_; }

    // The next Decode returns the first frame numbered `frame` or later, decoded from the
    // last keyframe at or before it.
    void SeekTo(int64_t frame);
    // Decodes the next frame into `out` (of this clip's size); false at the end of the
    // stream, or where the stream is damaged, which ends it just the same.
    bool Decode(TheoraVideoFrame& out);
    // Decode in two steps, so that several threads can share the conversion: the picture is
    // decoded and `out` numbered, then its rows are converted, each row once, by any threads,
    // before the decoder is used again.
    bool DecodePicture(TheoraVideoFrame& out);
    void ConvertRows(TheoraVideoFrame& out, int firstRow, int rowCount) const;
    // Set once the stream has ended early on damage; cleared by SeekTo.
    const std::optional<TheoraDamage>& Damage() const { return damage_; }

private:
    struct Page {
        uint64_t offset;
        int64_t frame;     // of the last packet completed on the page
        int64_t keyframe;  // the keyframe that frame is coded from
    };
    struct NumberedPacket {
        ogg_packet packet;
        int64_t frame;
    };

    explicit TheoraDecoder(std::unique_ptr<TheoraFileDataSource> source);
    bool ReadHeaders(std::string& error);
    void BuildPageTable();
    bool ReadMore();
    bool NextPacket(NumberedPacket& out);
    // Stops the stream here; damaged when frames were left or the data failed.
    void End(bool failed);

    std::unique_ptr<TheoraFileDataSource> source_;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    bool haveStream_ = false;
    int serial_ = 0;
    th_info info_{};
    th_comment comment_{};
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* decoder_ = nullptr;
    YCbCrPicture picture_;  // the planes of the picture decoded last

    std::vector<Page> pages_;
    int64_t frameCount_ = 0;
    // Where the walk of the page headers stopped: before the file's end when the file is
    // damaged (or cut short) there, and no frame beyond can be reached.
    uint64_t tableEnd_ = 0;
    bool tableCut_ = false;

    // File offsets: of the next byte the Ogg sync layer hands out, of the page read last,
    // and of the first byte skipped as no page since then.
    uint64_t syncOffset_ = 0;
    uint64_t pageOffset_ = 0;
    std::optional<uint64_t> skippedAt_;
    int64_t nextFrame_ = 0;  // the first frame not yet decoded
    std::optional<TheoraDamage> damage_;

    // Packets completed on the page read last; they stay valid until the next page goes in.
    std::vector<NumberedPacket> pagePackets_;
    size_t nextPacket_ = 0;
    int64_t skipUntil_ = 0;    // packets before the keyframe decoding starts from
    int64_t dropBefore_ = 0;   // decoded but not handed out
    bool needKeyframe_ = true;
    bool ended_ = false;
};

} // namespace host
