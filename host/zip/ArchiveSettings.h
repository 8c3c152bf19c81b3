#pragma once
// The archive secrets live in one settings file beside the executable, read by the engine
// and the pack builder alike. The values are never logged or put into a message.

#include <optional>
#include <string>

namespace host {

inline constexpr char kArchiveSettingsFile[] = "archives.cfg";

// "DataPackPassword" of section "ARCHIVES" in the given settings file; nullopt when the
// file or the key is missing or the value is empty (an empty value would mean an
// unencrypted pack, never what the builder and the engine agree on).
std::optional<std::string> ReadDataPackPasswordFile(const std::string& settingsPath);

// The same from kArchiveSettingsFile in the application folder (with trailing separator).
std::optional<std::string> ReadDataPackPassword(const std::string& appFolder);

} // namespace host
