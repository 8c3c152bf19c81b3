#pragma once
// Desktop extras a game hands out: the wallpaper set from a game picture, a screen saver
// started, files copied into the player's Documents, Music or Pictures folder.

#include "host/desktop/UserFolders.h"

#include <string>

class PGE;

namespace PelorinEngine {

// Where the utilities take files from and fall back to.
struct DesktopFolders {
    // The executable's folder, ending in '/': resources are taken from here.
    std::string appFolder;
    // The engine's save folder, ending in '/': the wallpaper goes here when the Documents
    // folder cannot be written.
    std::string saveFolder;
};

// Copies appFolder + resource to the user folder under `target`, replacing a file there.
// False (nothing changed) when the resource or the folder is missing, or when the target is
// no plain file name (empty, "." or "..", or holding a separator).
bool SaveResourceIntoUserFolder(host::UserFolder folder, const std::string& appFolder, const std::string& resource,
                                const std::string& target);

// The Documents folder with its '/' when files can be written there, else the save folder.
std::string WallpaperFolder(const std::string& saveFolder);

// Copies `name` + ".jpg" into Documents under its bare file name and points the wallpaper
// at that name in the wallpaper folder.
void SetSystemWallpaper(const DesktopFolders& folders, const std::string& name);

// Width to height exactly 4:3.
bool IsFourByThree(int width, int height);

// Loads the picture meant for the primary screen's shape (the first for 4:3, the second
// otherwise), saves it as a BMP in the wallpaper folder and points the wallpaper at it.
// False when neither picture exists, or the chosen one cannot be loaded or saved.
bool SetSystemWallpaper(PGE& pge, const DesktopFolders& folders, const std::string& pictureFor43,
                        const std::string& pictureForOthers);

// A file ending in ".exe" is started (nothing waits for it). Installing a screen saver
// file has no counterpart on this desktop, so any other file changes nothing.
void SetSystemScreenSaver(const DesktopFolders& folders, const std::string& file);

// Registers the six script functions; queued to run with the other binding modules.
void RegisterDesktopUtilityBindings();

} // namespace PelorinEngine
