/*
 * Turns script text into resource descriptors stored in the manager. Parse pulls tokens from a
 * tokenizer and picks a handler by the current token's kind: an include loads another file and
 * parses it recursively, while a declaration collects parameters and then builds its descriptor.
 * The handlers share the tokenizer's single current token, and they return to Parse with the first
 * token they did not use as the current one. Problems are logged while the offending token is
 * still current, since the message takes its text and line from there.
 */
#include "platform/ResourceScriptParser.h"

#include "foundation/PathHelpers.h"
#include "platform/ResourceScriptTokenizer.h"
#include "platform/pgeResourceManager.h"
#include "platform/resdesc/RAnimation.h"
#include "platform/resdesc/RDistort.h"
#include "platform/resdesc/REffect.h"
#include "platform/resdesc/RFont.h"
#include "platform/resdesc/RMusic.h"
#include "platform/resdesc/RParticle.h"
#include "platform/resdesc/RResource.h"
#include "platform/resdesc/RScript.h"
#include "platform/resdesc/RSprite.h"
#include "platform/resdesc/RStream.h"
#include "platform/resdesc/RStringTable.h"
#include "platform/resdesc/RTarget.h"
#include "platform/resdesc/RTexture.h"

#include <cstdint>
#include <memory>

namespace {

using T = ResourceScriptTokenizer;

// Both range tests rely on the token codes being contiguous. The specifier range starts at
// kInclude, so an Include word ends an unfinished block just as a resource kind does.
bool IsSpecifier(int kind) { return kind >= T::kInclude && kind <= T::kStringTable; }
bool IsParameter(int kind) { return kind >= T::kParamFilename && kind <= T::kParamMesh; }

// Parameter codes 26 to 48 become shifts 0 to 22, which fit in 32 bits. The argument must already
// be known to be a parameter, because a lower code would give a negative shift.
constexpr uint32_t Bit(int parameter) { return 1u << (parameter - T::kParamFilename); }

constexpr uint32_t kSpriteParameters = Bit(T::kParamTexture) | Bit(T::kParamRect) | Bit(T::kParamHotspot) |
                                       Bit(T::kParamBlendmode) | Bit(T::kParamColor) | Bit(T::kParamZorder) |
                                       Bit(T::kParamFlip);

// The parameters each kind takes; every kind takes "resgroup".
uint32_t AcceptedParameters(int kind) {
    uint32_t own = 0;
    switch (kind) {
    case T::kResource:
    case T::kSound:
    case T::kStream:
    case T::kStringTable:
        own = Bit(T::kParamFilename);
        break;
    case T::kTexture:
        own = Bit(T::kParamFilename) | Bit(T::kParamMipmap);
        break;
    case T::kMusic:
        own = Bit(T::kParamFilename) | Bit(T::kParamAmplify);
        break;
    case T::kTarget:
        own = Bit(T::kParamSize) | Bit(T::kParamZbuffer);
        break;
    case T::kSprite:
        own = kSpriteParameters;
        break;
    case T::kAnimation:
        own = kSpriteParameters | Bit(T::kParamFrames) | Bit(T::kParamFps) | Bit(T::kParamMode);
        break;
    case T::kFont:
        own = Bit(T::kParamFilename) | Bit(T::kParamMipmap) | Bit(T::kParamBlendmode) | Bit(T::kParamColor) |
              Bit(T::kParamZorder) | Bit(T::kParamScale) | Bit(T::kParamProportion) | Bit(T::kParamRotation) |
              Bit(T::kParamTracking) | Bit(T::kParamSpacing);
        break;
    case T::kParticle:
        own = Bit(T::kParamFilename) | Bit(T::kParamSprite);
        break;
    case T::kDistortion:
        own = Bit(T::kParamTexture) | Bit(T::kParamRect) | Bit(T::kParamMesh) | Bit(T::kParamBlendmode) |
              Bit(T::kParamColor) | Bit(T::kParamZorder);
        break;
    default:
        break;
    }
    // Added after the switch so that no kind can miss it.
    return own | Bit(T::kParamResgroup);
}

// Covers the kinds from kResource to kStringTable, which are the ones Parse hands to
// ParseDeclaration; includes go elsewhere, so the null result is not reached from there. A new
// kind needs a case here as well as in AcceptedParameters.
std::unique_ptr<ResDesc> MakeDescriptor(int kind, std::string name, const ResourceParams& params) {
    switch (kind) {
    case T::kResource: return std::make_unique<RResource>(std::move(name), params);
    case T::kTexture: return std::make_unique<RTexture>(std::move(name), params);
    case T::kSound: return std::make_unique<REffect>(std::move(name), params);
    case T::kMusic: return std::make_unique<RMusic>(std::move(name), params);
    case T::kStream: return std::make_unique<RStream>(std::move(name), params);
    case T::kTarget: return std::make_unique<RTarget>(std::move(name), params);
    case T::kSprite: return std::make_unique<RSprite>(std::move(name), params);
    case T::kAnimation: return std::make_unique<RAnimation>(std::move(name), params);
    case T::kFont: return std::make_unique<RFont>(std::move(name), params);
    case T::kParticle: return std::make_unique<RParticle>(std::move(name), params);
    case T::kDistortion: return std::make_unique<RDistort>(std::move(name), params);
    case T::kStringTable: return std::make_unique<RStringTable>(std::move(name), params);
    default: return nullptr;
    }
}

} // namespace

void ResourceScriptParser::Parse(std::string_view text, const std::string& scriptName, int depth) {
    ResourceScriptTokenizer t(text, scriptName);
    // Set before the first Next, so that even the first token can be reported. The captured parser
    // outlives the tokenizer, which is local to this call.
    t.SetCutHandler([this](const ResourceScriptTokenizer& cut) {
        Log(cut, "Token ", " is longer than 127 characters and was cut.");
    });
    t.Next();
    // Nothing advances here between handlers: each leaves the next unread token current, and an
    // extra Next would swallow the following kind word.
    while (t.Kind() != T::kEnd) {
        const int kind = t.Kind();
        if (kind == T::kInclude) {
            ParseInclude(t, depth);
        } else if (IsSpecifier(kind)) {
            ParseDeclaration(t, kind);
        } else {
            Log(t, "Unrecognized resource specificator ", ".");
            t.Next();
            SkipToSpecifier(t);
        }
    }
}

// The file name stays the current token until the final Next, so every message here names it and
// its line. The nested Parse finishes before the rest of this script is read, so later
// declarations can use the included resources as bases.
void ResourceScriptParser::ParseInclude(ResourceScriptTokenizer& t, int depth) {
    t.Next();
    if (t.Kind() == T::kEnd) {
        Log(t, "Script ", " not found.");
        return;
    }
    const std::string file = t.Text();
    // Scripts are found whatever the case and separators of their names, so they are
    // recognised the same way: another spelling of a script being read is no new script.
    std::string key = PelorinEngine::NormalizeResourcePath(file);
    // Scripts are recorded before their text is parsed, so this check also stops cycles: if A
    // includes B and B includes A, the second A is found here.
    if (manager_.Find(T::kInclude, key)) {
        Log(t, "Script ", " already has been parsed.");
    } else if (depth >= kMaxIncludeDepth) {
        // The outermost script has depth 0, so an include at depth 31 is still read, at depth 32,
        // and one met at depth 32 is refused. A refused script is not recorded and can still be
        // included from a shallower place.
        Log(t, "Script ", " is included too deeply.");
    } else {
        uint32_t size = 0;
        void* data = pge_.Resource_Load(file.c_str(), &size);
        // A failed load records nothing, so a later Include of the same name tries again.
        if (!data) {
            Log(t, "Script ", " not found.");
        } else {
            // Must come before the Parse below, or a script that includes itself would be loaded
            // again until the depth limit. The key is moved away here; loading and messages use
            // the spelling in the script.
            manager_.Add(T::kInclude, std::make_unique<RScript>(std::move(key)));
            const std::string_view included(static_cast<const char*>(data), size);
            Parse(included, file, depth + 1);
            // The view passed to Parse points into this buffer, so it is released after Parse
            // returns.
            pge_.Resource_Free(data);
        }
    }
    t.Next();
}

void ResourceScriptParser::ParseDeclaration(ResourceScriptTokenizer& t, int kind) {
    t.Next();
    // Copied, because the next Next clears the tokenizer's text. An unquoted name that begins with
    // a keyword is split by the tokenizer, so such a name has to be quoted.
    std::string name = t.Text();
    // Names are looked up within one kind, so a Texture and a Sprite may share one. The first
    // definition stays and the repeated one is skipped.
    if (manager_.Find(kind, name)) {
        Log(t, "Resource ", " of the same type already has been defined.");
        // Steps past the name first: if the name itself read as a kind word, SkipToSpecifier would
        // stop on it at once.
        t.Next();
        SkipToSpecifier(t);
        return;
    }

    ResourceParams params;
    t.Next();
    if (t.Kind() == T::kColon) {
        t.Next();
        // The base must be of the same kind and already defined. Its parameters are copied as the
        // starting values and the block then overrides some: a base with a filename and a block
        // that sets just resgroup give both. An unknown base is logged and the defaults are kept.
        if (const ResDesc* base = manager_.Find(kind, t.Text()))
            params = base->Params();
        else
            Log(t, "Base resource ", " is not defined.");
        t.Next();
    }
    if (t.Kind() != T::kOpenBrace) {
        Log(t, "Illegal resource syntax, ", " found; '{' expected.");
        // Nothing is added in this case. The skip starts at the current token, so a kind word
        // found in place of '{' begins the next declaration.
        SkipToSpecifier(t);
        return;
    }

    const uint32_t accepted = AcceptedParameters(kind);
    t.Next();
    for (;;) {
        const int token = t.Kind();
        if (token == T::kCloseBrace) {
            t.Next();
            break;
        }
        // The token is left unread for Parse, which either starts the next declaration from it or
        // ends.
        if (token == T::kEnd || IsSpecifier(token)) {
            // The declaration still counts; the specifier starts the next one.
            Log(t, "'}' missed, ", " encountered.");
            break;
        }
        // The range test has to come first, since Bit is valid for parameter tokens alone.
        if (IsParameter(token) && (accepted & Bit(token))) {
            ParseParameter(t, params);
            t.Next();
            continue;
        }
        Log(t, "Unsupported resource parameter ", ".");
        // The body runs at least once because the rejected token may itself be a parameter
        // keyword, just not one for this kind; testing first would loop on it forever. For "fps =
        // 10" in a Texture, one message is logged and '=' and 10 are passed over.
        do {
            t.Next();
        } while (!IsParameter(t.Kind()) && !IsSpecifier(t.Kind()) && t.Kind() != T::kCloseBrace &&
                 t.Kind() != T::kEnd);
    }
    // Reached after '}' and after a missed one alike, with whatever values were accepted. The name
    // is moved out, so it must not be used after this.
    manager_.Add(kind, MakeDescriptor(kind, std::move(name), params));
}

// Writes straight into the caller's params, so a parameter given twice keeps the later accepted
// value, and a refused value leaves the inherited or default one.
void ResourceScriptParser::ParseParameter(ResourceScriptTokenizer& t, ResourceParams& p) {
    // A whole number of at least `least` (and at most `most`), or a message and no change.
    const auto readCount = [&](int& field, int least, int most) {
        NextValue(t);
        const int value = t.ToInt();
        if (value >= least && value <= most)
            field = value;
        else
            Log(t, "Unsupported value ", ".");
    };
    const auto readFloat = [&](float& field) {
        NextValue(t);
        field = t.ToFloat();
    };

    switch (t.Kind()) {
    case T::kParamFilename:
        NextValue(t);
        p.filename = t.Text();
        break;
    case T::kParamResgroup:
        NextValue(t);
        p.resgroup = t.ToInt();
        break;
    case T::kParamMipmap:
        NextValue(t);
        p.mipmap = t.ToBool();
        break;
    case T::kParamAmplify:
        NextValue(t);
        p.amplify = t.ToInt();
        break;
    case T::kParamSize:
        // Each number is checked on its own: "size = 0, 64" logs the 0, keeps the old width and
        // still sets the height to 64.
        readCount(p.width, 1, INT32_MAX);
        readCount(p.height, 1, INT32_MAX);
        break;
    case T::kParamZbuffer:
        NextValue(t);
        p.zbuffer = t.ToBool();
        break;
    case T::kParamTexture:
        NextValue(t);
        p.texture = t.Text();
        break;
    case T::kParamRect:
        // Each read passes one separator and one value, so "rect = 0, 8, 32, 16" gives x 0, y 8,
        // width 32 and height 16.
        readFloat(p.rectX);
        readFloat(p.rectY);
        readFloat(p.rectW);
        readFloat(p.rectH);
        break;
    case T::kParamHotspot:
        readFloat(p.hotX);
        readFloat(p.hotY);
        break;
    case T::kParamBlendmode:
        ParseFlags(t, p.blend, T::kConstColorMul);
        break;
    case T::kParamColor:
        NextValue(t);
        p.color = t.ToColor();
        break;
    case T::kParamZorder:
        readFloat(p.z);
        break;
    case T::kParamFlip:
        NextValue(t);
        p.flipX = t.ToBool();
        NextValue(t);
        p.flipY = t.ToBool();
        break;
    case T::kParamScale:
        readFloat(p.scale);
        break;
    case T::kParamProportion:
        readFloat(p.proportion);
        break;
    case T::kParamRotation:
        readFloat(p.rotation);
        break;
    case T::kParamTracking:
        readFloat(p.tracking);
        break;
    case T::kParamSpacing:
        readFloat(p.spacing);
        break;
    case T::kParamFrames:
        readCount(p.frames, 1, kMaxFrames);
        break;
    case T::kParamFps: {
        NextValue(t);
        const float fps = t.ToFloat();
        // No frame time at all would never move the animation; a tiny one would make one
        // update step through frames by the million.
        if (fps > 0.0f && fps <= kMaxFps)
            p.fps = fps;
        else
            Log(t, "Unsupported value ", ".");
        break;
    }
    case T::kParamMode:
        ParseFlags(t, p.mode, T::kConstForward);
        break;
    case T::kParamSprite:
        NextValue(t);
        p.sprite = t.Text();
        break;
    case T::kParamMesh:
        readCount(p.columns, 2, kMaxMeshSize);
        readCount(p.rows, 2, kMaxMeshSize);
        break;
    default:
        break;
    }
}

// Changes just the bits named in the list; the others keep their inherited or default state. The
// list ends at the first token that is neither '=' nor ',', which is put back because the caller's
// own Next has to read it.
void ResourceScriptParser::ParseFlags(ResourceScriptTokenizer& t, int& word, int firstConstant) {
    for (;;) {
        t.Next();
        if (t.Kind() != T::kEquals && t.Kind() != T::kComma) {
            t.PutBack();
            return;
        }
        t.Next();
        // The position within the parameter's six constants. It is negative or above 5 for a
        // constant of the other group, so a mode word in a blendmode list is refused.
        const int index = t.Kind() - firstConstant;
        if (index >= 0 && index < 6) {
            // Pairs of constants for bits 1, 2 and 4: COLORMUL/COLORADD, ALPHABLEND/ALPHAADD,
            // ZWRITE/NOZWRITE; FORWARD/REVERSE, PINGPONG/NOPINGPONG, LOOP/NOLOOP.
            const int bit = 1 << (index / 2);
            // Worked example from word 6: COLORADD has index 1 and sets bit 1, giving 7; NOZWRITE
            // has index 5 and clears bit 4, giving 3.
            const bool sets = index == 1 || index == 2 || index == 4;
            word = sets ? (word | bit) : (word & ~bit);
            continue;
        }
        Log(t, "Unsupported value ", ".");
        // A list cut short by the end of the block or of the script leaves that to the block.
        if (t.Kind() == T::kCloseBrace || t.Kind() == T::kEnd || IsSpecifier(t.Kind())) {
            t.PutBack();
            return;
        }
    }
}

// The first Next lands on the separator and the second on the value. The separator's kind is not
// examined, so the current token must be the keyword or the previous value when this is called.
void ResourceScriptParser::NextValue(ResourceScriptTokenizer& t) {
    t.Next();
    t.Next();
}

// Does not move when the current token is already a kind word. A kind word in quotes is a plain
// string and does not stop it.
void ResourceScriptParser::SkipToSpecifier(ResourceScriptTokenizer& t) {
    while (!IsSpecifier(t.Kind()) && t.Kind() != T::kEnd)
        t.Next();
}

void ResourceScriptParser::Log(const ResourceScriptTokenizer& t, std::string_view first, std::string_view last) {
    // The message contains script text, so it is passed as an argument; used as the format itself,
    // a '%' in a name would be read as a conversion.
    pge_.System_Log("%s", t.Message(first, last).c_str());
}
