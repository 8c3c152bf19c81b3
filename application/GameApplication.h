#pragma once
// This game: its icon, version, cursors, edition, data folder and title.

#include "application/GameApp.h"

#include <string>

class GameApplication : public PelorinEngine::GameApp {
public:
    GameApplication();

    // Hands the engine's built-in resource script to the start-up.
    bool Init() override;

    // "16 December 2026" from the compiler's "Dec 16 2026".
    static std::string BuildDateText(const char* compilerDate);

private:
    // The game's constant COLLECTORS_EDITION: anything but nil and false is the collector's edition.
    static bool IsCollectorsEdition();
};
