/*
 * Looks up the pack password in an INI file, where the folder variant joins the path and hands
 * over to the file variant, which folds empty into nullopt.
 */
#include "host/zip/ArchiveSettings.h"

#include "host/fs/PathResolver.h"
#include "host/ini/IniFile.h"

namespace host {

std::optional<std::string> ReadDataPackPasswordFile(const std::string& settingsPath) {
    std::optional<std::string> value = IniFile::Read(ResolvePath(settingsPath), "ARCHIVES", "DataPackPassword");
    if (value && value->empty())
        return std::nullopt;
    return value;
}

std::optional<std::string> ReadDataPackPassword(const std::string& appFolder) {
    return ReadDataPackPasswordFile(appFolder + kArchiveSettingsFile);
}

} // namespace host
