#pragma once
// Game scripts come enciphered from the archive "Scripts.pak" in the working directory. The
// loader chunk replaces the scripts' dofile so that every script path becomes an archive
// entry, which LoadScriptFromArch finds, deciphers and runs.

#include <optional>
#include <string>

namespace PelorinEngine {

inline constexpr char kScriptArchiveName[] = "Scripts.pak";

// Replaces dofile and, as its last line, runs "Data/Scripts/InitGame.lua" through it.
extern const char kScriptLoaderChunk[];

// The settings file holding the archive's secrets; by default "archives.cfg" beside the
// executable. The engine points it at the one its platform uses.
void SetScriptArchiveSettings(const std::string& path);
const std::string& GetScriptArchiveSettings();

// Finds the entry (letter case and separators ignored), deciphers it and runs it. False when
// the archive, the entry or its secrets cannot be read; true once the text ran, whether or
// not the script itself failed. A content that does not decipher throws. Each failure is
// logged as missing, damaged or not deciphered with the settings, naming the archive and the
// entry; a missing or damaged archive once for the entries that fail alike after it.
bool LoadScriptFromArch(const std::string& name);
// The same, the chunk named so in the script's messages ("@" + file name).
bool LoadScriptFromArch(const std::string& name, const std::string& chunkName);
// The same lookup and deciphering into `text`, without running it. An entry that does not
// decipher throws std::runtime_error, which becomes an error of the calling script.
bool ReadScriptFromArch(const std::string& name, std::string& text);

// Why the last load of the entry failed, in the words of its log line (after "Script archive
// "); nothing when it was read and deciphered, whether or not it then ran cleanly.
std::optional<std::string> ScriptLoadFailure(const std::string& name);

// pack true: the text enciphered under the archive's pass phrase, as hexadecimal digits;
// pack false: the reverse. Throws when the text cannot be unpacked or the secrets are missing.
std::string PackString(const std::string& text, bool pack);

} // namespace PelorinEngine
