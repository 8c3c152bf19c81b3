#pragma once
// The running program's own path and folder, and opening a document or web address with the
// desktop's default application.

#include <string>

namespace host {

// The running executable's full path; on failure false with the system error number.
bool ExecutablePath(std::string& path, int& error);
// The folder of ExecutablePath, ending in '/'; `fallback` when the executable cannot be found.
std::string ExecutableFolder(const std::string& fallback);

// Opens a document or address with the desktop's default handler ("xdg-open"), started
// directly with an argument vector, never through a shell. Refuses an empty text and one
// starting with '-' (it would be read as an option). True when the handler was started.
bool OpenWithDefaultHandler(const std::string& target);

} // namespace host
