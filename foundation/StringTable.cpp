#include "foundation/StringTable.h"

#include <utility>

namespace PelorinEngine {
namespace {

const std::pair<const char*, const char*> kDefaults[] = {
    {"NO_SOUND_CARD", "Sound card is not detected.\nThe game will continue without audio."},
    {"WARNING", "Warning"},
    {"ERRORS", "Error"},
    {"RESOLUTION_NOT_SUPPORTED", "Your current screen resolution is not supported. The game will be closed."},
    {"FORCING_FULLSCREEN",
     "Your current screen resolution is not supported for windowed game mode.\nGame will be switched to full "
     "screen mode."},
    {"FORCING_WINDOW",
     "Your current screen resolution is not supported for full screen game mode.\nGame will be switched to "
     "windowed mode."},
    {"CANNOT_SWITCH_WINDOWED", "The game can't be switched to windowed mode.\nYour screen resolution is not supported."},
    {"FULLSCREEN_NOT_SUPPORTED", "Your screen resolution is not supported for full screen mode."},
};

} // namespace

CStringTable& CStringTable::GetInstance() {
    static CStringTable table;
    return table;
}

void CStringTable::AddDefaults() {
    for (const auto& [key, text] : kDefaults)
        if (!HasString(key))
            SetString(key, text);
}

void CStringTable::SetString(const std::string& key, const std::string& text) { strings_[key] = text; }

bool CStringTable::HasString(const std::string& key) const { return strings_.count(key) != 0; }

std::string CStringTable::GetString(const std::string& key) const {
    const auto it = strings_.find(key);
    return it != strings_.end() ? it->second : "# NO STR #" + key;
}

} // namespace PelorinEngine
