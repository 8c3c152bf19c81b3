#pragma once
// The video adapter's description (renderer, driver, OpenGL version, largest texture) for the
// system report.

#include <string>

struct SDL_Window;

namespace host {

// Describes the video adapter for the system report: renderer, driver, version and the
// largest texture. Opens a hidden window with a context of its own, since the report is
// written before the game window exists. "Unknown" when no context can be made. When no
// other context was current, the context is kept for the game's window (TakeReportContext).
std::string DescribeVideoDevice();

// The context the report kept, made current on `window`: a software renderer takes about as
// long to make a context as the rest of the start, and the report's is made with the
// buffers a game window asks for (8-bit RGB, 24-bit depth, 8-bit stencil). Null, and the
// context freed, when the window's buffers were asked for otherwise (`depthStencil`), or
// when it cannot be made current there; null when none is kept.
void* TakeReportContext(SDL_Window* window, bool depthStencil);

} // namespace host
