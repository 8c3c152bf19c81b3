#pragma once
// File paths as the game's content and scripts write them: '\' and '/' both separate
// elements, and names on disk are found whatever their case (host::ResolvePath).

#include <string>
#include <vector>

namespace PelorinEngine {

// The text after the last '.' of the last element, without the dot; empty without a dot.
std::string ExtractFileExtention(const std::string& path);
// The last element without its extension (the part from its last '.').
std::string ExtractFileName(const std::string& path);
// The path without its last element and the separators before it; empty for a bare name.
// A root ("/", "\", "C:/") is kept, so "/a" gives "/".
std::string ExtractFilePath(const std::string& path);

// True when a file or folder exists there. A query error other than "not found" (or "not
// a folder" on the way) throws std::filesystem::filesystem_error.
bool IsFileExists(const std::string& path);
// The regular files directly inside the folder (links followed), as the folder's text,
// a separator and the name, with every separator written '\', sorted by upper-cased name
// (ties by the names' bytes) so that every file system gives the same order.
// Empty when the folder does not exist or is not a folder; another error throws
// std::filesystem::filesystem_error.
std::vector<std::string> ParseDirectory(const std::string& folder);
// The same for callers that cannot act on the reason (scripts, listings of content): a
// path or folder the system will not show counts as absent.
bool IsFileExistsOrFalse(const std::string& path);
std::vector<std::string> ParseDirectoryOrEmpty(const std::string& folder);

// '/' becomes '\' and ASCII letters lower case: the key of a resource in caches.
std::string NormalizeResourcePath(const std::string& path);
// The path as it is when absolute (a drive "X:" or a leading '/'), otherwise behind the
// folder, which ends in its separator or is empty. No separator is changed.
std::string PathInFolder(const std::string& folder, const std::string& path);
// True when the path, put behind a folder, names that folder or something inside it: it
// is not rooted ('/' or '\' first, or a drive "X:"), holds no 0 byte (the system would cut
// it there), and no ".." climbs above where it starts ('\' read as '/'). Read as written:
// links on disk are not followed.
bool StaysInsideFolder(const std::string& path);
// PathInFolder of the executable's folder, then every '/' becomes '\'. A leading '\' is
// not a root here, so "\a" goes behind the folder too. An empty path gives the executable's
// folder. When that folder cannot be found the path stays relative.
std::string MakeAbsolutePath(const std::string& path);

} // namespace PelorinEngine
