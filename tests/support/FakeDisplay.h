#pragma once
// A display the tests describe: its modes, desktop, work area and EDID block.

#include "host/window/DisplaySource.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testsupport {

struct Size {
    int width;
    int height;
};

class FakeDisplay : public host::DisplaySource {
public:
    host::DisplayMode desktop{1024, 768, host::PixelFormat::X8R8G8B8};
    host::DisplaySize workArea{1024, 768};
    std::vector<host::DisplayMode> modes;
    std::vector<uint8_t> edid;

    std::vector<host::DisplayMode> Modes() override { return modes; }
    host::DisplayMode Desktop() override { return desktop; }
    host::DisplaySize WorkArea() override { return workArea; }
    std::vector<uint8_t> MonitorEdid() override { return edid; }
};

// 32-bit modes of these sizes.
inline std::vector<host::DisplayMode> Modes(const std::vector<Size>& sizes) {
    std::vector<host::DisplayMode> modes;
    for (const Size& s : sizes)
        modes.push_back({s.width, s.height, host::PixelFormat::X8R8G8B8});
    return modes;
}

// A base EDID block whose first detailed timing is width x height.
inline std::vector<uint8_t> Edid(int width, int height) {
    std::vector<uint8_t> block(128, 0);
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(header, header + 8, block.begin());
    block[54] = 0x3A;  // 148.5 MHz pixel clock
    block[55] = 0x02;
    block[56] = static_cast<uint8_t>(width & 0xFF);
    block[58] = static_cast<uint8_t>((width >> 8) << 4);
    block[59] = static_cast<uint8_t>(height & 0xFF);
    block[61] = static_cast<uint8_t>((height >> 8) << 4);
    return block;
}

} // namespace testsupport
