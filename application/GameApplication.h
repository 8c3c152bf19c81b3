#pragma once
// This game: its icon, version, cursors, edition, data folder and title.

#include "application/GameApp.h"

#include <string>

class GameApplication : public PelorinEngine::GameApp {
public:
    GameApplication();

    // "16 December 2026" from the compiler's "Dec 16 2026".
    static std::string BuildDateText(const char* compilerDate);

private:
    // The game's constant COLLECTORS_EDITION: anything but nil and false is the collector's edition.
    static bool IsCollectorsEdition();
};
