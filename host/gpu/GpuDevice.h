#pragma once
// The drawing device behind the platform's graphics: an OpenGL 3.3 core context on the
// game window.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class Window;

class GpuDevice {
public:
    GpuDevice() = default;
    ~GpuDevice();
    GpuDevice(const GpuDevice&) = delete;
    GpuDevice& operator=(const GpuDevice&) = delete;

    // Creates the context on the window; with depthStencil a 24-bit depth and 8-bit
    // stencil buffer. False with `Error()` set on failure.
    bool Create(Window& window, bool depthStencil, bool vsync);
    void Destroy();
    bool IsReady() const { return context_ != nullptr; }

    void SetVsync(bool vsync);
    void SetDepthTest(bool on);
    // Clears the whole back buffer to a 0xAARRGGBB colour.
    void Clear(uint32_t argb);
    void Present();
    // The back buffer's pixels, rows top first, 3 bytes B,G,R per pixel.
    bool ReadBackBuffer(int& width, int& height, std::vector<uint8_t>& bgr);

    const std::string& Error() const { return error_; }

private:
    Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string error_;
};

// Describes the video adapter for the system report: renderer, driver, version and the
// largest texture. Opens a hidden window with a throwaway context, since the report is
// written before the game window exists. "Unknown" when no context can be made.
std::string DescribeVideoDevice();

} // namespace host
