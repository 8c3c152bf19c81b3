#pragma once
// Pointing the desktop's wallpaper at a picture file.

#include <string>

namespace host {

// Runs the desktop's own setter (GNOME's gsettings) with the picture as a file URI in one
// argument. False when the setter could not be started, which leaves the wallpaper as it was.
bool SetDesktopWallpaper(const std::string& path);

// "file://" and the absolute path, every byte other than letters, digits, "/-._~"
// percent-encoded.
std::string FileUri(const std::string& path);

} // namespace host
