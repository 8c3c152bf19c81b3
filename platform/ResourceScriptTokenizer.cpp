/*
 * Keeps a private copy of the script and a position in it, and turns the text at that position
 * into one current token per call of Next. Next skips blanks and comments, notes where the token
 * starts, and chooses a reader by the first character; the reader sets the kind and text and moves
 * the position past the token. The value conversions and Message work on that current token.
 * PutBack rewinds the position to the noted start, so the following Next scans the same text
 * again.
 */
#include "platform/ResourceScriptTokenizer.h"

#include "foundation/StringHelpers.h"

#include <cctype>
#include <utility>

namespace {

using Tokenizer = ResourceScriptTokenizer;

// A keyword matches when the remaining text starts with it, so a new entry that begins with
// another entry's text must stand before it.
struct Keyword {
    std::string_view text;
    int kind;
};

// Searched in this order and the first prefix wins, so "ALPHA" must stay behind
// "ALPHABLEND" and "ALPHAADD".
constexpr Keyword kKeywords[] = {
    {"=", Tokenizer::kEquals},
    {":", Tokenizer::kColon},
    {",", Tokenizer::kComma},
    {"{", Tokenizer::kOpenBrace},
    {"}", Tokenizer::kCloseBrace},
    {"true", Tokenizer::kBoolean},
    {"false", Tokenizer::kBoolean},
    {"Include", Tokenizer::kInclude},
    {"Resource", Tokenizer::kResource},
    {"Texture", Tokenizer::kTexture},
    {"Sound", Tokenizer::kSound},
    {"Music", Tokenizer::kMusic},
    {"Stream", Tokenizer::kStream},
    {"Target", Tokenizer::kTarget},
    {"Sprite", Tokenizer::kSprite},
    {"Animation", Tokenizer::kAnimation},
    {"Font", Tokenizer::kFont},
    {"Particle", Tokenizer::kParticle},
    {"Distortion", Tokenizer::kDistortion},
    {"StringTable", Tokenizer::kStringTable},
    {"filename", Tokenizer::kParamFilename},
    {"resgroup", Tokenizer::kParamResgroup},
    {"mipmap", Tokenizer::kParamMipmap},
    {"amplify", Tokenizer::kParamAmplify},
    {"size", Tokenizer::kParamSize},
    {"zbuffer", Tokenizer::kParamZbuffer},
    {"texture", Tokenizer::kParamTexture},
    {"rect", Tokenizer::kParamRect},
    {"hotspot", Tokenizer::kParamHotspot},
    {"blendmode", Tokenizer::kParamBlendmode},
    {"color", Tokenizer::kParamColor},
    {"zorder", Tokenizer::kParamZorder},
    {"flip", Tokenizer::kParamFlip},
    {"scale", Tokenizer::kParamScale},
    {"proportion", Tokenizer::kParamProportion},
    {"rotation", Tokenizer::kParamRotation},
    {"frames", Tokenizer::kParamFrames},
    {"fps", Tokenizer::kParamFps},
    {"mode", Tokenizer::kParamMode},
    {"tracking", Tokenizer::kParamTracking},
    {"spacing", Tokenizer::kParamSpacing},
    {"sprite", Tokenizer::kParamSprite},
    {"mesh", Tokenizer::kParamMesh},
    {"COLORMUL", Tokenizer::kConstColorMul},
    {"COLORADD", Tokenizer::kConstColorAdd},
    {"ALPHABLEND", Tokenizer::kConstAlphaBlend},
    {"ALPHAADD", Tokenizer::kConstAlphaAdd},
    {"ZWRITE", Tokenizer::kConstZWrite},
    {"NOZWRITE", Tokenizer::kConstNoZWrite},
    {"FORWARD", Tokenizer::kConstForward},
    {"REVERSE", Tokenizer::kConstReverse},
    {"PINGPONG", Tokenizer::kConstPingPong},
    {"NOPINGPONG", Tokenizer::kConstNoPingPong},
    {"LOOP", Tokenizer::kConstLoop},
    {"NOLOOP", Tokenizer::kConstNoLoop},
    {"CIRCLE", Tokenizer::kConstCircle},
    {"RECT", Tokenizer::kConstRect},
    {"ALPHA", Tokenizer::kConstAlpha},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// '-' and '.' count wherever they stand, so "1-2" is a single token. An unquoted file name that
// starts with a digit can split: "2x.png" gives the number 2 and then "x.png".
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

bool IsHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// ';' is not among these, so a comment directly after a bare string needs a blank before it:
// "hero.png;old" is one token.
bool EndsBareString(char c) {
    return IsBlank(c) || c == ',' || c == ':' || c == '=' || c == '{' || c == '}';
}

} // namespace

// Without a NUL, find gives npos and the whole text is kept.
ResourceScriptTokenizer::ResourceScriptTokenizer(std::string_view text, std::string scriptName)
    : script_(text.substr(0, text.find('\0'))), scriptName_(std::move(scriptName)) {}

void ResourceScriptTokenizer::Next() {
    SkipBlanksAndComments();
    // Noted after the blanks are skipped, so PutBack returns to the token itself and messages give
    // the line it begins on, even if reading it moves on to the next line.
    tokenStart_ = at_;
    tokenLine_ = line_;
    text_.clear();
    cut_ = false;
    if (at_ >= script_.size()) {
        kind_ = kEnd;
        return;
    }
    const char c = script_[at_];
    // Quotes are tested first, so a quoted keyword stays a string. Bare text comes last because it
    // would accept keywords too.
    if (c == '"')
        ReadQuoted();
    else if (IsNumberChar(c))
        ReadNumber();
    else if (!ReadKeyword())
        ReadBare();
    // A token read again after PutBack ends at the same position, so it is not greater and is not
    // reported twice; a new cut token ends further on. The handler runs once the token is
    // complete, so it can call Message.
    if (cut_ && at_ > reportedCutEnd_) {
        reportedCutEnd_ = at_;
        if (onCut_)
            onCut_(*this);
    }
}

// Kind and text keep the token that was put back until Next is called. There is one step of undo:
// a second call changes nothing more.
void ResourceScriptTokenizer::PutBack() {
    at_ = tokenStart_;
    line_ = tokenLine_;
}

void ResourceScriptTokenizer::SkipBlanksAndComments() {
    while (at_ < script_.size()) {
        const char c = script_[at_];
        if (c == ';') {
            const std::size_t lineEnd = script_.find('\n', at_);
            // Stops on the line feed rather than after it, so that the blank branch below counts
            // the line.
            at_ = lineEnd == std::string::npos ? script_.size() : lineEnd;
        } else if (IsBlank(c)) {
            if (c == '\n')
                ++line_;
            ++at_;
        } else {
            return;
        }
    }
}

// Advances even when the character is dropped, so the rest of a long token is not read as another
// one. The caller must check that the position is inside the text.
void ResourceScriptTokenizer::Take() {
    if (text_.size() < kMaxTokenLength)
        text_.push_back(script_[at_]);
    else
        cut_ = true;
    ++at_;
}

void ResourceScriptTokenizer::ReadQuoted() {
    kind_ = kString;
    ++at_;
    while (at_ < script_.size()) {
        const char c = script_[at_];
        // With CR LF line ends, the CR closes the string and the LF is left for the blank
        // skipping, so the line is counted once. There is no escape for a quote inside a string.
        if (c == '"' || c == '\r' || c == '\n') {
            // The line feed that ends an unclosed string still starts the next line.
            if (c == '\n')
                ++line_;
            ++at_;
            return;
        }
        Take();
    }
}

// "00FF00" takes "00" in the first loop, then sees F, becomes a string and takes the rest. A
// colour of digits alone stays a number, which ToColor reads from the text just the same.
void ResourceScriptTokenizer::ReadNumber() {
    kind_ = kNumber;
    while (at_ < script_.size() && IsNumberChar(script_[at_]))
        Take();
    if (at_ < script_.size() && IsHexLetter(script_[at_])) {
        // A hexadecimal colour: the whole run of hex digits is one token, so 80FF00FF
        // does not split where its digits and letters alternate.
        kind_ = kString;
        while (at_ < script_.size() && std::isxdigit(static_cast<unsigned char>(script_[at_])))
            Take();
    }
}

bool ResourceScriptTokenizer::ReadKeyword() {
    const std::string_view rest = std::string_view(script_).substr(at_);
    for (const Keyword& keyword : kKeywords) {
        // Near the end of the text substr returns what is left, so a keyword longer than that does
        // not match.
        if (rest.substr(0, keyword.text.size()) == keyword.text) {
            kind_ = keyword.kind;
            text_ = keyword.text;
            at_ += keyword.text.size();
            return true;
        }
    }
    return false;
}

// Takes at least one character, because blanks were skipped and the punctuation that ends a bare
// string was already matched as keywords. Without that order Next could return without advancing.
void ResourceScriptTokenizer::ReadBare() {
    kind_ = kString;
    while (at_ < script_.size() && !EndsBareString(script_[at_]))
        Take();
}

// The conversions look at the text and not at the kind, so a quoted "12" reads as 12 too.
int ResourceScriptTokenizer::ToInt() const { return PelorinEngine::ParseDecimalInt(text_); }

// Scripts always write '.', whatever decimal mark the player's locale uses.
float ResourceScriptTokenizer::ToFloat() const { return static_cast<float>(PelorinEngine::ParseDecimalFloat(text_)); }

// Just the first letter counts, so "1" and "yes" are false.
bool ResourceScriptTokenizer::ToBool() const { return !text_.empty() && (text_[0] == 't' || text_[0] == 'T'); }

uint32_t ResourceScriptTokenizer::ToColor() const { return PelorinEngine::HexStringToInt(text_); }

std::string ResourceScriptTokenizer::Message(std::string_view first, std::string_view last) const {
    std::string message = scriptName_;
    message += ", line ";
    message += std::to_string(tokenLine_);
    message += ": ";
    message += first;
    message += '\'';
    message += kind_ == kEnd ? std::string_view("<EOF>") : std::string_view(text_);
    message += '\'';
    message += last;
    return message;
}
