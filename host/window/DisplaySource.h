#pragma once
// The primary display as the engine sees it (modes, desktop, work area, monitor EDID), behind
// an interface tests can replace.

#include <cstdint>
#include <vector>

namespace host {

// Pixel formats of display modes, as the full-screen mode search ranks them.
enum class PixelFormat { Unknown, A8R8G8B8, X8R8G8B8, A1R5G5B5, X1R5G5B5, R5G6B5 };

struct DisplayMode {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Unknown;
};

struct DisplaySize {
    int width = 0;
    int height = 0;
};

// What the engine asks of the primary display. The SDL-backed source is the default;
// tests install their own list of modes, desktop, work area and EDID block.
class DisplaySource {
public:
    virtual ~DisplaySource() = default;
    // Every mode of the primary display, in enumeration order.
    virtual std::vector<DisplayMode> Modes() = 0;
    // The current desktop mode.
    virtual DisplayMode Desktop() = 0;
    // The client size of a maximised window (the desktop minus panels).
    virtual DisplaySize WorkArea() = 0;
    // The monitor's EDID block, empty when none can be read.
    virtual std::vector<uint8_t> MonitorEdid() = 0;
};

// The display source in use.
DisplaySource& Display();
// Installs a replacement (not owned); null goes back to the real display.
void SetDisplay(DisplaySource* source);

// Starts SDL's video subsystem once; true when it is available.
bool EnsureVideo();

} // namespace host
