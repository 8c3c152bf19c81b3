#include "host/window/DisplaySource.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <fstream>
#include <iterator>
#include <string>
#include <filesystem>

namespace host {
namespace {

PixelFormat FromSdl(uint32_t format) {
    switch (format) {
    case SDL_PIXELFORMAT_ARGB8888: return PixelFormat::A8R8G8B8;
    case SDL_PIXELFORMAT_RGB888: return PixelFormat::X8R8G8B8;
    case SDL_PIXELFORMAT_ARGB1555: return PixelFormat::A1R5G5B5;
    case SDL_PIXELFORMAT_RGB555: return PixelFormat::X1R5G5B5;
    case SDL_PIXELFORMAT_RGB565: return PixelFormat::R5G6B5;
    default: return PixelFormat::Unknown;
    }
}

std::string ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SdlDisplay final : public DisplaySource {
public:
    std::vector<DisplayMode> Modes() override {
        std::vector<DisplayMode> modes;
        if (!EnsureVideo())
            return modes;
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
                modes.push_back({mode.w, mode.h, FromSdl(mode.format)});
        }
        return modes;
    }

    DisplayMode Desktop() override {
        SDL_DisplayMode mode{};
        if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return {};
        return {mode.w, mode.h, FromSdl(mode.format)};
    }

    DisplaySize WorkArea() override {
        SDL_Rect area{};
        if (!EnsureVideo() || SDL_GetDisplayUsableBounds(0, &area) != 0)
            return {};
        return {area.w, area.h};
    }

    // The first connected DRM output that carries an EDID block.
    std::vector<uint8_t> MonitorEdid() override {
        std::error_code ec;
        const std::filesystem::path drm("/sys/class/drm");
        for (const auto& entry : std::filesystem::directory_iterator(drm, ec)) {
            const auto status = ReadSmallFile(entry.path() / "status");
            if (status.rfind("connected", 0) != 0)
                continue;
            const auto edid = ReadSmallFile(entry.path() / "edid");
            if (!edid.empty())
                return std::vector<uint8_t>(edid.begin(), edid.end());
        }
        return {};
    }
};

SdlDisplay g_sdlDisplay;
DisplaySource* g_display = nullptr;

} // namespace

DisplaySource& Display() { return g_display ? *g_display : g_sdlDisplay; }

void SetDisplay(DisplaySource* source) { g_display = source; }

bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // SDL turns SIGINT and SIGTERM into a close request, but leaves a signal alone that the
    // process was started ignoring, as a shell does with SIGINT for a job it runs in the
    // background: Ctrl+C or kill -INT would then do nothing at all.
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            action.sa_handler = SIG_DFL;
            sigaction(signal, &action, nullptr);
        }
    }
    // The engine minimises only when it chooses to, never on a plain focus loss.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Everything draws through OpenGL: load the driver once for the whole run rather than
    // with every window (and keep it, so its code stays mapped until exit).
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

} // namespace host
