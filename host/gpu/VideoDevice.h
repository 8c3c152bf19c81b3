#pragma once
// The video adapter's description (renderer, driver, OpenGL version, largest texture) for the
// system report.

#include <string>

namespace host {

// Describes the video adapter for the system report: renderer, driver, version and the
// largest texture. Opens a hidden window with a throwaway context, since the report is
// written before the game window exists. "Unknown" when no context can be made.
std::string DescribeVideoDevice();

} // namespace host
