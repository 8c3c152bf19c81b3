#pragma once
// One player: the name, the saved progress and the options the game applies when the player
// is chosen.

#include "profiles/CGameState.h"

#include <ctime>
#include <optional>
#include <string>

namespace PelorinEngine {

class XMLElement;

class PlayerProfile {
public:
    // The game state reads the progress kept in the file at `path`, if there is one.
    PlayerProfile(std::string name, const std::string& path);
    PlayerProfile(const PlayerProfile&) = delete;
    PlayerProfile& operator=(const PlayerProfile&) = delete;

    const std::string& GetName() const { return name_; }
    CGameState& GetGameState() { return gameState_; }
    const std::string& GetPath() const { return gameState_.GetPath(); }

    // The options into the root's first "Options" child (other children kept), or into a
    // new one appended with the six of them.
    void SaveOptions(XMLElement& root) const;
    // The options from the file's first "Options" element; a file that does not load, or an
    // option whose text is no value, leaves them as they are (a volume that is no finite
    // number with a warning naming the file).
    void LoadOptions(const std::string& path);

    // The whole profile file: Name, Version, ModifyDate, Data, Options and the CRC of Data.
    // False when it could not be written (the reason in `reason` when given); the file
    // there before stays whole.
    bool Save(const std::string& version, const std::tm& now, std::string* reason = nullptr) const;

    float VolumeMusic = 0.5f;
    float VolumeSfx = 0.5f;
    float VolumeVoice = 0.5f;
    bool FullScreenMode = true;
    bool WideScreenMode = true;
    bool CustomCursorMode = true;

private:
    std::string name_;
    CGameState gameState_;
};

// The option texts: a float in the shortest form with 9 significant digits, a bool as 1 or 0.
std::string OptionText(float value);
std::string OptionText(bool value);
// "90d" is 90 degrees in radians; otherwise the number at the start of the text. Empty when
// the text holds no number.
std::optional<float> StringToFloat(const std::string& text);
// "true", "false", or a number 1 or 0; empty for anything else.
std::optional<bool> StringToBool(const std::string& text);

} // namespace PelorinEngine
