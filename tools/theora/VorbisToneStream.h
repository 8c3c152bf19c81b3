#pragma once
// A Vorbis stream of half a second of a quiet tone, to sit beside a clip's picture.

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdio>

namespace tools {

class VorbisToneStream {
public:
    VorbisToneStream();
    ~VorbisToneStream();
    VorbisToneStream(const VorbisToneStream&) = delete;
    VorbisToneStream& operator=(const VorbisToneStream&) = delete;

    bool Ok() const { return ok_; }
    // The identification header alone on its page, which must come first in the file.
    void WriteFirstPage(std::FILE* out);
    void WriteHeaderPages(std::FILE* out);
    void WriteSound(std::FILE* out);

private:
    bool ok_ = false;
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
};

} // namespace tools
