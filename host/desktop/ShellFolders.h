#pragma once
// The per-user and shared data folders, under the numeric ids the engine asks for them by.

#include <string>

namespace host {

// Shell folder ids as the engine passes them.
enum ShellFolderId : int {
    kShellAppData = 26,        // per-user data: $XDG_DATA_HOME
    kShellLocalAppData = 28,   // per-user local data: $XDG_STATE_HOME
    kShellCommonAppData = 35,  // all users: /var/lib
};

// Root of the shell folder `id`, created with its parents when missing; no trailing
// separator. Empty for an unknown id or when the folder cannot be made.
std::string ShellFolderPath(int id);

} // namespace host
