#pragma once
// The user's own Documents, Music and Pictures folders, found the way xdg-user-dir finds them.

#include <string>

namespace host {

enum class UserFolder { Documents, Music, Pictures };

// The folder named for it in $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset),
// otherwise $HOME/Documents, $HOME/Music or $HOME/Pictures; no trailing separator. Nothing
// is created. Empty when no home folder is known.
std::string UserFolderPath(UserFolder folder);

// The value user-dirs.dirs gives `key` (such as "XDG_MUSIC_DIR"): the last line assigning
// it a double-quoted "$HOME/..." or absolute path, with $HOME replaced by `home` and the
// shell's backslash escapes undone. Empty when no line does.
std::string UserDirFromConfig(const std::string& config, const std::string& key, const std::string& home);

} // namespace host
