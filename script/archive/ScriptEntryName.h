#pragma once
// How the script loader names archive entries, for the tools that write the archive.

#include <string>

namespace PelorinEngine {

// The entry that the loader's dofile(scriptPath) asks the archive for: every character that
// is followed by "lua" is replaced, together with them, by ".asc" (so "a/b.lua" gives
// "a/b.asc", and "Evaluate.lua" gives "Ev.ascte.asc"). False when the loader cannot reach
// the path at all: an empty path, or one with a byte that is not an ASCII letter, digit or
// punctuation (a blank, a control or a non-ASCII byte ends the name it looks up), or an
// entry name longer than the loader asks for.
bool ScriptEntryName(const std::string& scriptPath, std::string& entry);

} // namespace PelorinEngine
