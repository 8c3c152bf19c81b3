#pragma once
// Splits the text of a resource script into tokens, one at a time.
//
// Blanks, tabs, CR and LF separate tokens; ';' starts a comment to the end of the line.
// A token is, tried in this order: the end of the text; a string in double quotes (ended by
// '"', CR, LF or the end, the ending character skipped); a number of digits, '.' and '-',
// which becomes a string when hexadecimal letters follow it directly (the whole run of hex
// digits then stays one token, so 80FF00FF is one colour); a keyword of the
// table, matched as a case-sensitive prefix with no word boundary ("SpriteA" is Sprite, A);
// otherwise a bare string up to a blank, tab, CR, LF, ',', ':', '=', '{', '}' or the end.
// The text ends at its first NUL byte. A token keeps at most 127 characters; the rest of a
// longer one is read and dropped, and the owner's cut handler hears of it once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ResourceScriptTokenizer {
public:
    // Token kinds. "Include" and the resource kinds (11..23), the parameters (26..48) and
    // the constants (51..65) keep these codes: the parser indexes its lists by them.
    enum TokenKind : int {
        kEnd = 1,
        kNumber = 2,
        kString = 3,
        kBoolean = 4,
        kEquals = 5,
        kColon = 6,
        kComma = 7,
        kOpenBrace = 8,
        kCloseBrace = 9,

        kInclude = 11,
        kResource = 12,
        kTexture = 13,
        kSound = 14,
        kMusic = 15,
        kStream = 16,
        kTarget = 17,
        kSprite = 18,
        kAnimation = 19,
        kFont = 20,
        kParticle = 21,
        kDistortion = 22,
        kStringTable = 23,

        kParamFilename = 26,
        kParamResgroup = 27,
        kParamMipmap = 28,
        kParamAmplify = 29,
        kParamSize = 30,
        kParamZbuffer = 31,
        kParamTexture = 32,
        kParamRect = 33,
        kParamHotspot = 34,
        kParamBlendmode = 35,
        kParamColor = 36,
        kParamZorder = 37,
        kParamFlip = 38,
        kParamScale = 39,
        kParamProportion = 40,
        kParamRotation = 41,
        kParamFrames = 42,
        kParamFps = 43,
        kParamMode = 44,
        kParamTracking = 45,
        kParamSpacing = 46,
        kParamSprite = 47,
        kParamMesh = 48,

        kConstColorMul = 51,
        kConstColorAdd = 52,
        kConstAlphaBlend = 53,
        kConstAlphaAdd = 54,
        kConstZWrite = 55,
        kConstNoZWrite = 56,
        kConstForward = 57,
        kConstReverse = 58,
        kConstPingPong = 59,
        kConstNoPingPong = 60,
        kConstLoop = 61,
        kConstNoLoop = 62,
        // Reserved: no parameter accepts these three.
        kConstCircle = 63,
        kConstRect = 64,
        kConstAlpha = 65,
    };

    static constexpr std::size_t kMaxTokenLength = 127;

    // Copies the text, so the caller's buffer may go away; `scriptName` only names the
    // script in messages.
    ResourceScriptTokenizer(std::string_view text, std::string scriptName);

    // Called with the tokenizer when a token has just been cut to kMaxTokenLength; a token
    // read again after PutBack is not reported twice.
    void SetCutHandler(std::function<void(const ResourceScriptTokenizer&)> onCut) { onCut_ = std::move(onCut); }

    // Reads the next token; after the end of the text every call gives kEnd again.
    void Next();
    // The next Next() reads the current token again, on the same line.
    void PutBack();

    int Kind() const { return kind_; }
    const std::string& Text() const { return text_; }
    // The line on which the current token begins, counted from 1.
    int Line() const { return tokenLine_; }
    const std::string& ScriptName() const { return scriptName_; }

    // The current token's text as a value. Integers and floats read as the C library's
    // decimal conversions in the C locale (an integer out of range is clamped); a boolean
    // is true when the text starts with 't' or 'T'; a colour is hexadecimal 0xAARRGGBB.
    int ToInt() const;
    float ToFloat() const;
    bool ToBool() const;
    uint32_t ToColor() const;

    // "<script>, line <n>: <first>'<token>'<last>", with "<EOF>" as the token at the end
    // of the text; for the caller to log.
    std::string Message(std::string_view first, std::string_view last) const;

private:
    void SkipBlanksAndComments();
    void ReadQuoted();
    void ReadNumber();
    bool ReadKeyword();
    void ReadBare();
    // Appends up to the length limit and advances past the character either way.
    void Take();

    std::string script_;
    std::string scriptName_;
    std::size_t at_ = 0;
    int line_ = 1;

    int kind_ = kEnd;
    std::string text_;
    std::size_t tokenStart_ = 0;
    int tokenLine_ = 1;
    bool cut_ = false;
    std::size_t reportedCutEnd_ = 0;  // the end of the last cut token reported
    std::function<void(const ResourceScriptTokenizer&)> onCut_;
};
