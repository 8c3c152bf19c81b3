#pragma once
// Desktop extras a game hands out: the wallpaper set from a game picture, a screen saver
// started, files copied into the player's Documents, Music or Pictures folder.

#include "host/desktop/UserFolders.h"

#include <string>

class PGE;

namespace PelorinEngine {

// Where the utilities take files from and fall back to.
struct DesktopFolders {
    // The executable's folder, ending in '/': the screen saver is started from here.
    std::string appFolder;
    // The engine's save folder, ending in '/': the two-picture wallpaper goes here when the
    // Documents folder cannot be written.
    std::string saveFolder;
};

// Copies the resource (a file beside the executable, else an entry of the attached packs)
// to the user folder under `target`, replacing a file there. False (nothing changed) when
// the resource or the folder is missing, when the target is no plain file name (empty, "."
// or "..", or holding a separator), or when the resource lies outside the game's folder
// (refused with a warning).
bool SaveResourceIntoUserFolder(PGE& pge, host::UserFolder folder, const std::string& resource,
                                const std::string& target);

// The Documents folder with its '/' when files can be written there, else the save folder.
std::string WallpaperFolder(const std::string& saveFolder);

// Copies the resource `name` + ".jpg" into Documents under its bare file name and points
// the wallpaper at that copy; when the copy fails the wallpaper stays as it was.
void SetSystemWallpaper(PGE& pge, const std::string& name);

// Width to height exactly 4:3.
bool IsFourByThree(int width, int height);

// Loads the picture meant for the primary screen's shape (the first for 4:3, the second
// otherwise) as a resource, beside the executable or from the packs, saves it as a BMP in
// the wallpaper folder and points the wallpaper at it. False when the chosen picture cannot
// be loaded or saved, or when either picture lies outside the game's folder (refused with
// a warning).
bool SetSystemWallpaper(PGE& pge, const DesktopFolders& folders, const std::string& pictureFor43,
                        const std::string& pictureForOthers);

// A file ending in ".exe" is started (nothing waits for it) unless it lies outside the
// game's folder (refused with a warning). Installing a screen saver file has no
// counterpart on this desktop, so any other file changes nothing.
void SetSystemScreenSaver(const DesktopFolders& folders, const std::string& file);

// Registers the six script functions; queued to run with the other binding modules.
void RegisterDesktopUtilityBindings();

} // namespace PelorinEngine
