#pragma once
// Writing the pages of an Ogg logical stream to a file.

#include <ogg/ogg.h>

#include <cstdio>

namespace tools {

void WriteOggPage(std::FILE* out, const ogg_page& page);
// Every packet the stream holds, on as many pages as it takes, the last one partly filled.
void FlushOggStream(std::FILE* out, ogg_stream_state& stream);
// Only the pages libogg considers full; the rest waits for more packets.
void WriteFullOggPages(std::FILE* out, ogg_stream_state& stream);

} // namespace tools
