#pragma once
// Lays packets out on pages of a fixed number of lacing segments, so that packets start on
// one page and end on another; libogg only splits packets of 255 segments and more.

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tools {

class OggSplitPager {
public:
    OggSplitPager(int serial, long firstPage, int segmentsPerPage);

    void Add(std::FILE* out, const ogg_packet& packet);
    // The last, partly filled page.
    void Finish(std::FILE* out);

private:
    struct Segment {
        std::vector<unsigned char> bytes;
        bool endsPacket;
        int64_t granule;
        bool last;
    };
    void Emit(std::FILE* out, size_t count);

    int serial_;
    long page_;
    size_t perPage_;
    bool continued_ = false;
    std::vector<Segment> segments_;
};

} // namespace tools
