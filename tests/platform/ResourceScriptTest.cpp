// Resource scripts read into the manager's lists: every kind and parameter, inheritance
// from a base, includes, and the messages for scripts that are wrong.
#include "PgeTestSupport.h"

#include "platform/ResourceFiles.h"
#include "platform/ResourceScriptParser.h"
#include "platform/ResourceScriptTokenizer.h"
#include "platform/pgeResourceManager.h"
#include "platform/resdesc/ResDesc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace pgetest {
namespace {

using T = ResourceScriptTokenizer;

// Every field, so that one comparison shows any difference.
auto Fields(const ResourceParams& p) {
    // The values are copied into the tuple, so the result stays valid when p is a temporary, as
    // with the value Declared returns. The nested tuples only group related values and compare
    // element by element like the rest. A field added to ResourceParams must be added here too, or
    // the comparisons below will not notice it.
    return std::make_tuple(p.resgroup, p.filename, p.mipmap, p.amplify, p.width, p.height, p.zbuffer, p.texture,
                           std::make_tuple(p.rectX, p.rectY, p.rectW, p.rectH, p.hotX, p.hotY), p.flipX, p.flipY,
                           p.blend, p.color, p.z, p.frames, p.fps, p.mode,
                           std::make_tuple(p.scale, p.proportion, p.rotation, p.tracking, p.spacing), p.sprite,
                           p.columns, p.rows);
}

// Each test gets its own temporary folder, log capture and manager. Script files are written into
// dir_, the manager finds them because the application folder points there, and the Parse helpers
// return just the log entries made by that one parse. Declarations stay in the manager between
// parses, so a test that reuses a name for the same kind has to replace manager_ first.
class ResourceScriptTest : public RecordingFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the manager lives entirely
        // within its recording.
        RecordingFixture::SetUp();
        // Relative script names such as "main.res" are looked up under this folder, so it has to
        // be set before a test parses a file.
        ResourceFiles::SetAppFolderForTests(dir_.Path().string());
        manager_ = std::make_unique<pgeResourceManager>();
    }
    void TearDown() override {
        // The manager goes first, while the folder setting and the base fixture it was created
        // under are still in place.
        manager_.reset();
        ResourceFiles::SetAppFolderForTests("");
        RecordingFixture::TearDown();
    }

    // Parses the script file `name` and answers what it logged.
    std::vector<std::string> ParseFile(const std::string& name) {
        return log_.NewEntries([&] { manager_->ChangeScript(name.c_str()); });
    }
    // Parses script text from memory and answers what it logged.
    std::vector<std::string> ParseText(const std::string& text) {
        // The size is passed explicitly, so text with a NUL inside reaches the parser whole and it
        // is the tokenizer that decides where to stop. Messages from such text carry the name
        // InternalScript instead of a file name.
        return log_.NewEntries([&] { manager_->ChangeScript(text.data(), static_cast<uint32_t>(text.size())); });
    }
    // The parameters of a declared resource; fails the test when there is none.
    ResourceParams Declared(int kind, const std::string& name) {
        const ResDesc* descriptor = manager_->Find(kind, name);
        // EXPECT is used because the ASSERT macros cannot appear in a function that returns a
        // value. The test therefore runs on, and the default parameters returned below keep the
        // caller from dereferencing a null pointer.
        EXPECT_NE(descriptor, nullptr) << "kind " << kind << " '" << name << "' is not declared";
        return descriptor ? descriptor->Params() : ResourceParams{};
    }

    // The order of these members matters: log_ is built from dir_, so dir_ must be declared before
    // it, and it is also destroyed after it.
    TempDir dir_;
    LogCapture log_{dir_};
    std::unique_ptr<pgeResourceManager> manager_;
};

TEST_F(ResourceScriptTest, EveryKindTakesItsParametersOverItsDefaults) {
    struct Case {
        const char* declaration;
        int kind;
        const char* name;
        std::function<void(ResourceParams&)> expect;  // applied to the defaults
    };
    // All cases are parsed into the same manager, so each name may appear once per kind; a repeat
    // would log a message and fail the empty-log check. Each lambda changes just the fields its
    // declaration sets, so a parameter that spills into another field shows up as a difference
    // from the defaults.
    const Case cases[] = {
        {"Resource R { filename = \"Data\\x y.bin\" resgroup = 3 }", T::kResource, "R",
         [](ResourceParams& p) { p.filename = "Data\\x y.bin", p.resgroup = 3; }},
        {"Texture Tx { filename = t.png mipmap = true }", T::kTexture, "Tx",
         [](ResourceParams& p) { p.filename = "t.png", p.mipmap = true; }},
        {"Texture Tm { mipmap = 1 }", T::kTexture, "Tm", [](ResourceParams&) {}},  // only t/T is true
        {"Sound Sn { filename = s.ogg }", T::kSound, "Sn", [](ResourceParams& p) { p.filename = "s.ogg"; }},
        {"Music M { filename = m.ogg amplify = 80 }", T::kMusic, "M",
         [](ResourceParams& p) { p.filename = "m.ogg", p.amplify = 80; }},
        {"Stream St { filename = st.ogg resgroup = -2 }", T::kStream, "St",
         [](ResourceParams& p) { p.filename = "st.ogg", p.resgroup = -2; }},
        {"Target G { size = 512, 128 zbuffer = True }", T::kTarget, "G",
         [](ResourceParams& p) { p.width = 512, p.height = 128, p.zbuffer = true; }},
        {"Sprite Sp { texture = Tx rect = 1,2,3.5,4 hotspot = 5 , 6 blendmode = COLORADD, ZWRITE "
         "color = 80FF00FF zorder = 0.25 flip = false, TRUE }",
         T::kSprite, "Sp",
         [](ResourceParams& p) {
             // The values come out the same with blanks around the comma (5 , 6) and without them
             // (1,2,3.5,4).
             p.texture = "Tx", p.rectX = 1, p.rectY = 2, p.rectW = 3.5f, p.rectH = 4, p.hotX = 5, p.hotY = 6;
             // Blend flags change the default of 2 rather than replace it: COLORADD adds 1 and
             // ZWRITE adds 4, which gives 7. The list "false, TRUE" sets flipY alone, and the
             // capital T counts as true.
             p.blend = 7, p.color = 0x80FF00FF, p.z = 0.25f, p.flipY = true;
         }},
        {"Animation An { texture = Tx rect = 0,0,8,8 frames = 8 fps = 24.5 mode = NOLOOP, PINGPONG, REVERSE "
         "blendmode = ALPHAADD }",
         T::kAnimation, "An",
         [](ResourceParams& p) {
             // The default mode contains the loop bit, 4. NOLOOP clears it, and PINGPONG and
             // REVERSE together add 3, so the result is 3. ALPHAADD clears the 2 in the default
             // blend, leaving 0.
             p.texture = "Tx", p.rectW = 8, p.rectH = 8, p.frames = 8, p.fps = 24.5f, p.mode = 3, p.blend = 0;
         }},
        {"Font F { filename = f.fnt mipmap = true blendmode = NOZWRITE, COLORMUL color = FF00FF00 zorder = 0.1 "
         "scale = 2 proportion = 0.5 rotation = 0.25 tracking = 1.5 spacing = 1.25 }",
         T::kFont, "F",
         [](ResourceParams& p) {
             // NOZWRITE and COLORMUL name states the default already has, so blend stays at 2.
             p.filename = "f.fnt", p.mipmap = true, p.blend = 2, p.color = 0xFF00FF00, p.z = 0.1f;
             p.scale = 2, p.proportion = 0.5f, p.rotation = 0.25f, p.tracking = 1.5f, p.spacing = 1.25f;
         }},
        {"Particle P { filename = p.psi sprite = Sp }", T::kParticle, "P",
         [](ResourceParams& p) { p.filename = "p.psi", p.sprite = "Sp"; }},
        {"Distortion D { texture = Tx rect = 0,0,64,32 mesh = 4, 3 blendmode = ZWRITE color = 11223344 zorder = 1 }",
         T::kDistortion, "D",
         [](ResourceParams& p) {
             // ZWRITE alone turns the default blend of 2 into 6. The mesh list gives columns
             // first, then rows.
             p.texture = "Tx", p.rectW = 64, p.rectH = 32, p.columns = 4, p.rows = 3, p.blend = 6;
             p.color = 0x11223344, p.z = 1;
         }},
        {"StringTable ST { filename = \"Data\\Strings.txt\" }", T::kStringTable, "ST",
         [](ResourceParams& p) { p.filename = "Data\\Strings.txt"; }},
    };
    for (const Case& c : cases) {
        // A failure inside the loop then names the declaration it belongs to, since the checks
        // themselves are the same for all cases.
        SCOPED_TRACE(c.declaration);
        EXPECT_EQ(ParseText(c.declaration), std::vector<std::string>{});
        // The expectation starts from a default ResourceParams, so the comparison also covers
        // every parameter the declaration leaves out.
        ResourceParams expected;
        c.expect(expected);
        EXPECT_EQ(Fields(Declared(c.kind, c.name)), Fields(expected));
    }
}

TEST_F(ResourceScriptTest, AScriptWithMistakesKeepsWhatItCanAndNamesEachMistakeByLine) {
    WriteFile(dir_ / "fixture.res",
              ";Particles\n"
              "Texture T1 { filename = \"tex/a b.png\" resgroup = 1 }\n"
              "Sprite S1 { texture = T1 rect = 0,0,32,16 hotspot = 16,8 blendmode = ALPHABLEND, COLORADD "
              "color = 80FFFFFF zorder = 0.25 flip = true,false }\n"
              "Animation A1 { texture = T1 rect = 0,0,8,8 frames = 4 fps = 10 mode = REVERSE, PINGPONG resgroup = 1 }\n"
              "Animation A2 : A1 {\n"
              "  ; comment between parameters\n"
              "  txture = T1\n"
              "  fps = 5\n"
              "}\n"
              "Sprite SpriteA { texture = T1 }\n"
              "Sprite S2 { texture = T1 blendmode = ALPHAADD, LOOP\n"
              "Texture T2 { filename = t2.png }\n"
              "Include fixture.res\n"
              "Sprite S1 { }\n"
              "Animation A3 : Nope { frames = 2 }\n");
    EXPECT_EQ(ParseFile("fixture.res"),
              (std::vector<std::string>{
                  "Info: fixture.res, line 7: Unsupported resource parameter 'txture'.",
                  "Info: fixture.res, line 10: Illegal resource syntax, 'A' found; '{' expected.",
                  "Info: fixture.res, line 11: Unsupported value 'LOOP'.",
                  "Info: fixture.res, line 12: '}' missed, 'Texture' encountered.",
                  "Info: fixture.res, line 13: Script 'fixture.res' already has been parsed.",
                  "Info: fixture.res, line 14: Resource 'S1' of the same type already has been defined.",
                  "Info: fixture.res, line 15: Base resource 'Nope' is not defined.",
              }));

    ResourceParams t1;
    // The quotes keep the blank in the file name, which would otherwise end the string after "a".
    t1.filename = "tex/a b.png", t1.resgroup = 1;
    EXPECT_EQ(Fields(Declared(T::kTexture, "T1")), Fields(t1));

    ResourceParams s1;  // the first S1 stays as it was
    s1.texture = "T1", s1.rectW = 32, s1.rectH = 16, s1.hotX = 16, s1.hotY = 8, s1.blend = 3;
    s1.color = 0x80FFFFFF, s1.z = 0.25f, s1.flipX = true;
    EXPECT_EQ(Fields(Declared(T::kSprite, "S1")), Fields(s1));

    ResourceParams a1;  // the flags start from FORWARD + LOOP
    // REVERSE and PINGPONG add 3 to the loop bit 4 already in the default mode, hence 7.
    a1.texture = "T1", a1.rectW = 8, a1.rectH = 8, a1.frames = 4, a1.fps = 10, a1.mode = 7, a1.resgroup = 1;
    EXPECT_EQ(Fields(Declared(T::kAnimation, "A1")), Fields(a1));
    ResourceParams a2 = a1;  // everything of its base, resgroup included
    // The fps line follows the unknown 'txture' line, so the value 5 also shows that reading
    // resumed at the next parameter after the mistake.
    a2.fps = 5;
    EXPECT_EQ(Fields(Declared(T::kAnimation, "A2")), Fields(a2));

    // ALPHAADD takes the blend from 2 to 0, and the refused LOOP after it leaves that result
    // alone.
    EXPECT_EQ(Declared(T::kSprite, "S2").blend, 0);  // declared although its '}' is missing
    // The word Texture that revealed the missing '}' must still start its own declaration; if it
    // were used up by the message, T2 would be lost.
    EXPECT_EQ(Declared(T::kTexture, "T2").filename, "t2.png");
    ResourceParams a3;  // a missing base leaves the defaults
    a3.frames = 2;
    EXPECT_EQ(Fields(Declared(T::kAnimation, "A3")), Fields(a3));
    // A declaration that fails at the '{' leaves nothing behind, neither under the shortened name
    // that was read nor under the full one.
    EXPECT_EQ(manager_->Find(T::kSprite, "Sprite"), nullptr);
    EXPECT_EQ(manager_->Find(T::kSprite, "SpriteA"), nullptr);
}

TEST_F(ResourceScriptTest, BrokenScriptsGiveTheirMessagesAndNeverStopTheParse) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> log;
        // Pairs of kind and name. The check covers presence alone, so a list without a name does
        // not claim that the name is absent.
        std::vector<std::pair<int, std::string>> declared;  // what must still be declared
    };
    // Tokens keep at most 127 characters, so 200 is long enough to be cut, and the expected
    // messages and names use the first 127.
    const std::string longName(200, 'n');
    const Case cases[] = {
        {"a block left open at the end, without a final newline", "Texture T { filename = x.png",
         {"Info: InternalScript, line 1: '}' missed, '<EOF>' encountered."},
         {{T::kTexture, "T"}}},
        {"an unknown kind is skipped to the next kind", "Shader S { a = b }\nTexture T { }",
         {"Info: InternalScript, line 1: Unrecognized resource specificator 'Shader'."},
         {{T::kTexture, "T"}}},
        {"stray tokens after a block", "Texture T { } } x\nTexture U { }",
         {"Info: InternalScript, line 1: Unrecognized resource specificator '}'."},
         {{T::kTexture, "T"}, {T::kTexture, "U"}}},
        {"an unknown parameter is skipped to the next one", "Texture T { colour = 1 filename = a.png }",
         {"Info: InternalScript, line 1: Unsupported resource parameter 'colour'."},
         {{T::kTexture, "T"}}},
        {"a parameter of another kind", "Texture T { frames = 3 mipmap = true }",
         {"Info: InternalScript, line 1: Unsupported resource parameter 'frames'."},
         {{T::kTexture, "T"}}},
        {"a constant of the other flag list, and one no list takes",
         "Sprite S { blendmode = LOOP, RECT, COLORADD }",
         {"Info: InternalScript, line 1: Unsupported value 'LOOP'.",
          "Info: InternalScript, line 1: Unsupported value 'RECT'."},
         {{T::kSprite, "S"}}},
        {"a flag list cut short by the end of the block", "Sprite S { blendmode = ALPHABLEND, }\nSprite U { }",
         {"Info: InternalScript, line 1: Unsupported value '}'."},
         {{T::kSprite, "S"}, {T::kSprite, "U"}}},
        {"numbers an animation cannot run on", "Animation A { frames = 0 fps = -5 }\nAnimation B { frames = abc fps = 0 }",
         {"Info: InternalScript, line 1: Unsupported value '0'.", "Info: InternalScript, line 1: Unsupported value '-5'.",
          "Info: InternalScript, line 2: Unsupported value 'abc'.", "Info: InternalScript, line 2: Unsupported value '0'."},
         {{T::kAnimation, "A"}, {T::kAnimation, "B"}}},
        {"a mesh below 2×2 or beyond the limit, an empty render target",
         "Distortion D { mesh = 1, 100000 }\nTarget G { size = 0, -1 }",
         {"Info: InternalScript, line 1: Unsupported value '1'.",
          "Info: InternalScript, line 1: Unsupported value '100000'.",
          "Info: InternalScript, line 2: Unsupported value '0'.", "Info: InternalScript, line 2: Unsupported value '-1'."},
         {{T::kDistortion, "D"}, {T::kTarget, "G"}}},
        {"a name used twice for one kind, and once for another",
         "Sprite X { }\nSprite X { rect = 1,1,1,1 }\nAnimation X { }",
         {"Info: InternalScript, line 2: Resource 'X' of the same type already has been defined."},
         {{T::kSprite, "X"}, {T::kAnimation, "X"}}},
        {"a missing '{'", "Texture T filename = a.png }\nTexture U { }",
         {"Info: InternalScript, line 1: Illegal resource syntax, 'filename' found; '{' expected."},
         {{T::kTexture, "U"}}},
        {"a kind word at the end of the text", "Texture",
         {"Info: InternalScript, line 1: Illegal resource syntax, '<EOF>' found; '{' expected."},
         {}},
        {"a quoted string left open runs to the end of its line", "Texture T { filename = \"a.png }\nTexture U { }",
         {"Info: InternalScript, line 2: '}' missed, 'Texture' encountered."},
         {{T::kTexture, "T"}, {T::kTexture, "U"}}},
        {"the text ends at a NUL", std::string("Texture T { }\0Texture U { }", 27), {}, {{T::kTexture, "T"}}},
        {"an Include with nothing after it", "Include", {"Info: InternalScript, line 1: Script '<EOF>' not found."}, {}},
        {"a name longer than names may be is cut, with a message", "Texture " + longName + " { }",
         {"Info: InternalScript, line 1: Token '" + std::string(127, 'n') +
          "' is longer than 127 characters and was cut."},
         {{T::kTexture, std::string(127, 'n')}}},
        {"a cut token read again after being put back is reported once",
         "Sprite S { blendmode = ALPHABLEND " + longName + " }",
         {"Info: InternalScript, line 1: Token '" + std::string(127, 'n') +
              "' is longer than 127 characters and was cut.",
          "Info: InternalScript, line 1: Unsupported resource parameter '" + std::string(127, 'n') + "'."},
         {{T::kSprite, "S"}}},
        {"frame counts and rates that would stall an update",
         "Animation A { frames = 65537 fps = 1001 }\nAnimation B { fps = 1e30 frames = 65536 fps = 1000 }",
         {"Info: InternalScript, line 1: Unsupported value '65537'.",
          "Info: InternalScript, line 1: Unsupported value '1001'.",
          "Info: InternalScript, line 2: Unsupported value '1e30'."},
         {{T::kAnimation, "A"}, {T::kAnimation, "B"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse names such as T and S, so each needs a fresh manager; otherwise the
        // earlier declarations would add "already has been defined" messages to the log.
        manager_ = std::make_unique<pgeResourceManager>();
        EXPECT_EQ(ParseText(c.text), c.log);
        for (const auto& [kind, name] : c.declared)
            EXPECT_NE(manager_->Find(kind, name), nullptr) << name;
    }
    // The NUL really ended the text.
    EXPECT_EQ(manager_->Find(T::kTexture, "U"), nullptr);
}

TEST_F(ResourceScriptTest, RefusedValuesLeaveTheDefaultOrTheBasesValue) {
    // Three values are refused: frames = 0, fps = -1 and the mesh width 300. The count is enough
    // here because the wording of these messages is checked in the test above.
    EXPECT_EQ(ParseText("Animation A { frames = 6 fps = 30 }\n"
                        "Animation B : A { frames = 0 fps = -1 }\n"
                        "Distortion D { mesh = 300, 5 }\n")
                  .size(),
              3u);
    // B first takes over the values of A and then reads its own block, so a refused value leaves 6
    // and 30 standing rather than the general defaults.
    EXPECT_EQ(Declared(T::kAnimation, "B").frames, 6);
    EXPECT_EQ(Declared(T::kAnimation, "B").fps, 30.0f);
    // The two mesh numbers are judged separately: 300 is refused and columns keeps its default of
    // 2, while the 5 after it is still stored as rows.
    EXPECT_EQ(Declared(T::kDistortion, "D").columns, 2);
    EXPECT_EQ(Declared(T::kDistortion, "D").rows, 5);
}

TEST_F(ResourceScriptTest, IncludedScriptsAreReadOnceWhateverTheirSpellingAndReportInTheirOwnName) {
    WriteFile(dir_ / "main.res", "Include sub/inc.res\nInclude missing.res\nTexture TMain { }\n");
    // The two Includes name this script itself and the one that included it, in other letter case
    // and with a backslash, so both must be recognised by a comparison that ignores those
    // differences.
    WriteFile(dir_ / "sub/inc.res", "Texture TInc { }\n\nInclude SUB\\INC.RES\nInclude MAIN.res\nbogus\n");
    EXPECT_EQ(ParseFile("main.res"),
              (std::vector<std::string>{
                  "Info: sub/inc.res, line 3: Script 'SUB\\INC.RES' already has been parsed.",
                  "Info: sub/inc.res, line 4: Script 'MAIN.res' already has been parsed.",
                  "Info: sub/inc.res, line 5: Unrecognized resource specificator 'bogus'.",
                  "Info: Can't load resource: missing.res",
                  "Info: main.res, line 2: Script 'missing.res' not found.",
              }));
    // TMain comes after both Includes in main.res, so finding it shows that the parse returned
    // from the first and survived the missing second.
    EXPECT_NE(manager_->Find(T::kTexture, "TMain"), nullptr);
    EXPECT_NE(manager_->Find(T::kTexture, "TInc"), nullptr);

    // The records of parsed scripts go with the parse: the next one may include them again,
    // and their declarations meet the ones already there.
    EXPECT_EQ(manager_->Find(T::kInclude, "main.res"), nullptr);
    EXPECT_EQ(ParseText("Include sub/inc.res\nTexture TNew { }"),
              (std::vector<std::string>{
                  "Info: sub/inc.res, line 1: Resource 'TInc' of the same type already has been defined.",
                  "Info: sub/inc.res, line 3: Script 'SUB\\INC.RES' already has been parsed.",
                  "Info: MAIN.res, line 1: Script 'sub/inc.res' already has been parsed.",
                  "Info: Can't load resource: missing.res",
                  "Info: MAIN.res, line 2: Script 'missing.res' not found.",
                  "Info: MAIN.res, line 3: Resource 'TMain' of the same type already has been defined.",
                  "Info: sub/inc.res, line 5: Unrecognized resource specificator 'bogus'.",
              }));
    EXPECT_NE(manager_->Find(T::kTexture, "TNew"), nullptr);
}

TEST_F(ResourceScriptTest, IncludeChainsStopAtTheDepthLimit) {
    // A spelling the name check cannot see through is read once more, then recognised.
    WriteFile(dir_ / "loop.res", "Include \"./loop.res\"\n");
    // The names "loop.res" and "./loop.res" count as different, so the file is read a second time
    // under the longer name. That reading meets the same spelling again and stops, which is why
    // the message comes from ./loop.res.
    EXPECT_EQ(ParseFile("loop.res"),
              (std::vector<std::string>{"Info: ./loop.res, line 1: Script './loop.res' already has been parsed."}));

    // A chain of distinct scripts longer than the limit.
    const int limit = ResourceScriptParser::kMaxIncludeDepth;
    const auto name = [](int i) { return "c" + std::to_string(i) + ".res"; };
    // Files are written past the limit so that the refused one exists; otherwise the message could
    // be about a missing file instead of the depth. With a limit of 3 these would be c0 to c7.
    // Each Include precedes the Texture, so a texture is declared only after the whole chain below
    // it has returned.
    for (int i = 0; i < limit + 5; ++i)
        WriteFile(dir_ / name(i), "Include " + name(i + 1) + "\nTexture C" + std::to_string(i) + " { }\n");
    manager_ = std::make_unique<pgeResourceManager>();
    // The top script c0 counts as depth 0, so the script numbered limit is still read and it is
    // its Include of the next one that is refused. One message in total shows that the scripts
    // above it finish without complaint.
    EXPECT_EQ(ParseFile(name(0)), (std::vector<std::string>{"Info: " + name(limit) + ", line 1: Script '" +
                                                             name(limit + 1) + "' is included too deeply."}));
    // C0 is declared last of all, after every nested script has returned, and the texture numbered
    // limit sits right after the refused Include. Together they show that parsing goes on at both
    // ends of the chain.
    EXPECT_NE(manager_->Find(T::kTexture, "C0"), nullptr);
    EXPECT_NE(manager_->Find(T::kTexture, "C" + std::to_string(limit)), nullptr);
    EXPECT_EQ(manager_->Find(T::kTexture, "C" + std::to_string(limit + 1)), nullptr);
}

TEST_F(ResourceScriptTest, AMissingTopLevelScriptIsNamedWithoutALine) {
    EXPECT_EQ(ParseFile("missing.res"),
              (std::vector<std::string>{"Info: Can't load resource: missing.res", "Info: Script 'missing.res' not found."}));
}

} // namespace
} // namespace pgetest
