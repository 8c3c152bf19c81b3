#pragma once
// Reads resource scripts into a resource manager's lists.
//
// A script is a sequence of `Include file` and `Kind name [: base] { parameter = value ... }`.
// Every problem is logged as "<script>, line <n>: <message>" and parsing goes on: a bad
// declaration is skipped to the next kind word, a bad parameter to the next parameter.
// Values a resource could not be made from, or that would stall the game (frames outside
// 1..kMaxFrames, a frame rate outside (0, kMaxFps], a mesh below 2×2 or above
// kMaxMeshSize, an empty render target), are refused with a message and the value stays as
// it was. A token longer than 127 characters is cut, with a message.

#include "platform/PGE.h"

#include <string>
#include <string_view>

class ResourceScriptTokenizer;
class pgeResourceManager;
struct ResourceParams;

class ResourceScriptParser {
public:
    // Includes nest at most this deep; a script already being read is never read again.
    static constexpr int kMaxIncludeDepth = 32;
    static constexpr int kMaxMeshSize = 256;
    static constexpr int kMaxFrames = 65536;
    static constexpr float kMaxFps = 1000.0f;

    ResourceScriptParser(pgeResourceManager& manager, PGE& pge) : manager_(manager), pge_(pge) {}

    // Parses the text of the script named `scriptName`, which the caller has recorded as
    // being read.
    void Parse(std::string_view text, const std::string& scriptName, int depth = 0);

private:
    void ParseInclude(ResourceScriptTokenizer& t, int depth);
    void ParseDeclaration(ResourceScriptTokenizer& t, int kind);
    // The current token is the parameter keyword; leaves the last token of its value current.
    void ParseParameter(ResourceScriptTokenizer& t, ResourceParams& params);
    // Reads (separator, constant) pairs and sets or clears the bits they name.
    void ParseFlags(ResourceScriptTokenizer& t, int& word, int firstConstant);
    // Moves past the separator to the value (and past one token to each further value).
    static void NextValue(ResourceScriptTokenizer& t);
    static void SkipToSpecifier(ResourceScriptTokenizer& t);
    void Log(const ResourceScriptTokenizer& t, std::string_view first, std::string_view last);

    pgeResourceManager& manager_;
    PGE& pge_;
};
