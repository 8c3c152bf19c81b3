// The players file and a player's profile, loaded at start-up and saved back as the game
// does. The first byte says whether the checksums are put right first, so that the fuzzer
// reaches past the check as well as into it. The profile file follows the players file
// after a line "====".
#include "support/FuzzSupport.h"
#include "foundation/XMLDocument.h"
#include "profiles/IProfileHost.h"
#include "profiles/PlayerProfilesManager.h"
#include "profiles/ProfileChecksum.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

using PelorinEngine::XMLDocument;
using PelorinEngine::XMLElement;

// Writes the text, with its "CRC" made to match its last `checked` element when it parses.
void WriteFile(const std::string& path, std::string_view text, const std::string& checked, bool fixChecksum) {
    XMLDocument document("root");
    if (fixChecksum && document.Parse(text)) {
        XMLElement& root = *document.GetRoot();
        auto crc = PelorinEngine::FirstChildNamed(root, "CRC");
        if (!crc) {
            crc = std::make_shared<XMLElement>("CRC");
            root.AddChild(crc);
        }
        crc->text = PelorinEngine::ChecksumText(
            PelorinEngine::ProfileChecksum(PelorinEngine::LastChildNamed(root, checked).get()));
        if (document.Save(path))
            return;
    }
    fuzzsupport::WriteFile(path, text.data(), text.size());
}

// A game that keeps its user data in the scratch folder and changes nothing when told to.
class Game final : public PelorinEngine::IProfileHost {
public:
    void SetVolumes(float, float, float) override {}
    void SetFullScreenMode(bool full, bool) override { windowed_ = !full; }
    bool IsWindowed() const override { return windowed_; }
    void SetWideScreen(bool wide) override { wide_ = wide; }
    bool IsWideScreen() const override { return wide_; }
    float GetDesktopAspectRatio() const override { return 1.6f; }
    void SetCursorMode(int mode) override { cursor_ = mode; }
    int GetCursorMode() const override { return cursor_; }
    std::string GetUserDataFolder() const override { return fuzzsupport::ScratchFolder().string() + "/"; }
    std::string GetVersionText() const override { return "1.0"; }
    std::tm LocalTimeNow() const override { return std::tm{}; }

private:
    bool windowed_ = true;
    bool wide_ = false;
    int cursor_ = 1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = input.find("\n====\n");
    const std::string_view players = input.substr(0, split);
    const std::string_view profile = split == std::string_view::npos ? std::string_view() : input.substr(split + 6);

    const std::filesystem::path saves = fuzzsupport::ScratchFolder() / "Saves";
    std::filesystem::remove_all(saves);
    std::filesystem::create_directories(saves);

    Game game;
    PelorinEngine::PlayerProfilesManager manager;
    manager.SetHost(&game);
    manager.SetListPath("Saves\\Players.xml");
    WriteFile(manager.GetListPath(), players, "ProfilesList", mode & 1);
    if (split != std::string_view::npos)
        WriteFile(manager.ProfilePath("Ann"), profile, "Data", mode & 2);
    manager.LoadProfiles();
    manager.SavePlayers();
    return 0;
}
