#include "application/DesktopUtilities.h"

#include "foundation/LogWriter.h"
#include "foundation/PathHelpers.h"
#include "foundation/SaveFolder.h"
#include "host/desktop/ProgramStart.h"
#include "host/desktop/Wallpaper.h"
#include "host/fs/AtomicFile.h"
#include "host/fs/PathResolver.h"
#include "host/window/DisplaySource.h"
#include "platform/BmpFile.h"
#include "platform/PGE.h"

#include <string_view>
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

// A path a script names a game file by is taken only while it stays inside the game's
// folder, wherever it is looked up from.
bool InsideGameFolder(const std::string& path, const std::string& what, const std::string& consequence) {
    if (StaysInsideFolder(path))
        return true;
    CLogWriter::GetInstance().Warning(what + " " + path + " lies outside the game's folder; " + consequence);
    return false;
}

// The path of the copy made in the user folder, or empty when nothing was copied.
std::string CopyResource(PGE& pge, host::UserFolder folder, const std::string& resource, const std::string& target) {
    if (!InsideGameFolder(resource, "The resource", "it is not copied"))
        return {};
    // The copy goes into the folder itself, under a plain file name.
    if (target.empty() || target == "." || target == ".." || target.find_first_of("/\\") != std::string::npos)
        return {};
    const std::string destination = host::UserFolderPath(folder);
    if (destination.empty())
        return {};
    uint32_t size = 0;
    void* content = pge.Resource_Load(resource.c_str(), &size);
    if (!content)
        return {};
    const std::string path = destination + "/" + target;
    const bool copied = host::ReplaceFile(path, std::string_view(static_cast<const char*>(content), size));
    pge.Resource_Free(content);
    return copied ? path : std::string();
}

} // namespace

bool SaveResourceIntoUserFolder(PGE& pge, host::UserFolder folder, const std::string& resource,
                                const std::string& target) {
    return !CopyResource(pge, folder, resource, target).empty();
}

std::string WallpaperFolder(const std::string& saveFolder) {
    const std::string documents = host::UserFolderPath(host::UserFolder::Documents);
    return !documents.empty() && IsFolderWritable(documents) ? documents + "/" : saveFolder;
}

void SetSystemWallpaper(PGE& pge, const std::string& name) {
    const std::string source = name + ".jpg";
    const std::string copy = CopyResource(pge, host::UserFolder::Documents, source, ExtractFileName(source) + ".jpg");
    // Only a picture that is there now can be the wallpaper.
    if (!copy.empty())
        host::SetDesktopWallpaper(copy);
}

bool IsFourByThree(int width, int height) { return height > 0 && static_cast<long>(width) * 3 == static_cast<long>(height) * 4; }

bool SetSystemWallpaper(PGE& pge, const DesktopFolders& folders, const std::string& pictureFor43,
                        const std::string& pictureForOthers) {
    for (const std::string* picture : {&pictureFor43, &pictureForOthers})
        if (!InsideGameFolder(*picture, "The wallpaper picture", "the wallpaper is not set"))
            return false;
    // Whether a picture is there is answered the way it is loaded: beside the executable or
    // in a pack. When neither is, the chosen one is not either.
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
    if (ExtractFileExtention(path) != "exe" || !InsideGameFolder(file, "The screen saver", "it is not started"))
        return;
    path = host::ResolvePath(path);
    // A bare name would be looked up on PATH; the program is meant to be the game's own file.
    if (path.find('/') == std::string::npos)
        path = "./" + path;
    host::StartProgram({path});
}

} // namespace PelorinEngine
