// The desktop utilities as global script functions. The names are the ones the games call,
// misspelt "Documets" included.

#include "application/DesktopUtilities.h"
#include "application/Engine.h"
#include "host/desktop/Process.h"
#include "script/ScriptManager.h"
#include "script/ScriptRegistrationQueue.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

// Pairs the executable's folder with the user-data folder, which is an empty string while there is
// no engine.
DesktopFolders Folders() {
    const CEngine* engine = GetEngine();
    return {host::ExecutableFolder(""), engine ? engine->GetUserDataFolder() : std::string()};
}

// The engine's platform, through which resources are read (loose files, then packs).
PGE* Platform() {
    // Null before the engine exists; the callers below test for it and then do nothing.
    const CEngine* engine = GetEngine();
    return engine ? engine->GetPge() : nullptr;
}

void SetWallpaper(const std::string& name) {
    if (PGE* pge = Platform())
        SetSystemWallpaper(*pge, name);
}

// Unlike the one-picture form, this reports its outcome to the script, and a missing platform
// counts as failure.
bool SetWallpaperForScreen(const std::string& pictureFor43, const std::string& pictureForOthers) {
    PGE* pge = Platform();
    return pge && SetSystemWallpaper(*pge, Folders(), pictureFor43, pictureForOthers);
}

// Needs the folders but no platform, so it is not guarded by a null test as its neighbours are.
void SetScreenSaver(const std::string& file) { SetSystemScreenSaver(Folders(), file); }

// Shared by the three functions below, each of which fixes the folder, so a script picks one by
// function name and never passes a folder value.
void SaveInto(host::UserFolder folder, const std::string& resource, const std::string& target) {
    if (PGE* pge = Platform())
        SaveResourceIntoUserFolder(*pge, folder, resource, target);
}
void SaveIntoDocuments(const std::string& resource, const std::string& target) {
    SaveInto(host::UserFolder::Documents, resource, target);
}
void SaveIntoMusic(const std::string& resource, const std::string& target) {
    SaveInto(host::UserFolder::Music, resource, target);
}
void SaveIntoPictures(const std::string& resource, const std::string& target) {
    SaveInto(host::UserFolder::Pictures, resource, target);
}

} // namespace

void RegisterDesktopUtilityBindings() {
    // SetSystemWallpaper is registered twice, and luabind picks the overload by the arguments: one
    // name for a single picture, two for the choice by screen shape.
    luabind::module(GetScriptManager().GetState())[
        luabind::def("SetSystemWallpaper", &SetWallpaper),
        luabind::def("SetSystemWallpaper", &SetWallpaperForScreen),
        luabind::def("SetSystemScreenSaver", &SetScreenSaver),
        luabind::def("SaveResourceIntoMyDocumetsFolder", &SaveIntoDocuments),
        luabind::def("SaveResourceIntoMyMusicFolder", &SaveIntoMusic),
        luabind::def("SaveResourceIntoMyPicturesFolder", &SaveIntoPictures)
    ];
}

namespace {

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterDesktopUtilityBindings, &RegisterDesktopUtilityBindings);

} // namespace
} // namespace PelorinEngine
