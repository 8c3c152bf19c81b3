#include "application/DesktopUtilities.h"

#include "foundation/PathHelpers.h"
#include "foundation/SaveFolder.h"
#include "host/desktop/ProgramStart.h"
#include "host/desktop/Wallpaper.h"
#include "host/fs/AtomicFile.h"
#include "host/fs/FileIO.h"
#include "host/fs/PathResolver.h"
#include "host/window/DisplaySource.h"
#include "platform/BmpFile.h"
#include "platform/PGE.h"

#include <vector>

namespace PelorinEngine {
namespace {

// The picture's own rectangle of the texture as BMP file bytes.
bool EncodeTexture(PGE& pge, pgeTexture texture, std::vector<uint8_t>& file) {
    const int width = pge.Texture_GetWidth(texture, true);
    const int height = pge.Texture_GetHeight(texture, true);
    const int pitch = pge.Texture_GetWidth(texture, false);
    if (width <= 0 || height <= 0 || pitch < width)
        return false;
    const uint32_t* pixels = pge.Texture_Lock(texture, true);
    if (!pixels)
        return false;
    std::vector<uint8_t> bgr;
    bgr.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = reinterpret_cast<const uint8_t*>(pixels + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < width; ++x)
            bgr.insert(bgr.end(), row + x * 4, row + x * 4 + 3);
    }
    pge.Texture_Unlock(texture);
    return EncodeBmp24(width, height, bgr, file);
}

} // namespace

bool SaveResourceIntoUserFolder(host::UserFolder folder, const std::string& appFolder, const std::string& resource,
                                const std::string& target) {
    // The copy goes into the folder itself, under a plain file name.
    if (target.empty() || target == "." || target == ".." || target.find_first_of("/\\") != std::string::npos)
        return false;
    const std::string destination = host::UserFolderPath(folder);
    if (destination.empty())
        return false;
    std::string content;
    if (host::ReadWholeFile(host::ResolvePath(appFolder + resource), content) != host::ReadStatus::Ok)
        return false;
    return host::ReplaceFile(destination + "/" + target, content);
}

std::string WallpaperFolder(const std::string& saveFolder) {
    const std::string documents = host::UserFolderPath(host::UserFolder::Documents);
    return !documents.empty() && IsFolderWritable(documents) ? documents + "/" : saveFolder;
}

void SetSystemWallpaper(const DesktopFolders& folders, const std::string& name) {
    const std::string source = name + ".jpg";
    const std::string fileName = ExtractFileName(source) + ".jpg";
    SaveResourceIntoUserFolder(host::UserFolder::Documents, folders.appFolder, source, fileName);
    // The wallpaper is pointed at the wallpaper folder even when the copy went nowhere.
    host::SetDesktopWallpaper(WallpaperFolder(folders.saveFolder) + fileName);
}

bool IsFourByThree(int width, int height) { return height > 0 && static_cast<long>(width) * 3 == static_cast<long>(height) * 4; }

bool SetSystemWallpaper(PGE& pge, const DesktopFolders& folders, const std::string& pictureFor43,
                        const std::string& pictureForOthers) {
    if (!IsFileExistsOrFalse(pictureFor43) && !IsFileExistsOrFalse(pictureForOthers))
        return false;
    const host::DisplayMode screen = host::Display().Desktop();
    const std::string& chosen = IsFourByThree(screen.width, screen.height) ? pictureFor43 : pictureForOthers;
    const std::string target = WallpaperFolder(folders.saveFolder) + ExtractFileName(chosen) + ".bmp";

    const pgeTexture texture = pge.Texture_Load(chosen.c_str());
    if (!texture)
        return false;
    std::vector<uint8_t> file;
    const bool saved = EncodeTexture(pge, texture, file) &&
                       host::ReplaceFile(target, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    pge.Texture_Free(texture);
    if (!saved)
        return false;
    host::SetDesktopWallpaper(target);
    return true;
}

void SetSystemScreenSaver(const DesktopFolders& folders, const std::string& file) {
    std::string path = folders.appFolder + file;
    if (ExtractFileExtention(path) != "exe")
        return;
    path = host::ResolvePath(path);
    // A bare name would be looked up on PATH; the program is meant to be the game's own file.
    if (path.find('/') == std::string::npos)
        path = "./" + path;
    host::StartProgram({path});
}

} // namespace PelorinEngine
