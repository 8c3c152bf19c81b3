/*
 * Moves finished pages from a libogg stream to a C file; the two loops differ in whether libogg
 * must also give up a partly filled page.
 */
#include "tools/theora/OggPages.h"

namespace tools {

// A failed write stays in the file's error flag, which TheoraClipWriter::Finish reads.
void WriteOggPage(std::FILE* out, const ogg_page& page) {
    std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out);
    std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out);
}

void FlushOggStream(std::FILE* out, ogg_stream_state& stream) {
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) > 0)
        WriteOggPage(out, page);
}

void WriteFullOggPages(std::FILE* out, ogg_stream_state& stream) {
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) > 0)
        WriteOggPage(out, page);
}

} // namespace tools
