// The text field driven through the platform's own input: each frame pushes its keys and
// text to the window as the window system delivers them, and one pass of the platform's
// loop updates the field. Then the field drawn into the recording backend: where the text
// and caret go, the tint, the tracking and scale, literal text, and the shared font left as
// it was found.
#include "Entity/TextEntityTestSupport.h"
#include "support/SdlEvents.h"

#include "EntityManager/Entity/GUI/TextField.h"
#include "EntityManager/EntityRef.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CEntity;
using PelorinEngine::CTextField;
using PelorinEngine::GetScriptManager;
using PelorinEngine::TypedCharacterSets;

namespace {

using Floats = std::vector<float>;
using Frames = std::vector<std::string>;

CTextField* g_field = nullptr;
float g_dt = 0.0f;

bool UpdateFieldThenStop() {
    g_field->Update(g_dt);
    return true;
}

const TypedCharacterSets kDefaults;
const TypedCharacterSets kNoSets{false, false, false};
const TypedCharacterSets kEuropean{true, true, false};
const TypedCharacterSets kCyrillic{true, false, true};
const TypedCharacterSets kAllSets{true, true, true};

class TextFieldTest : public texttest::TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        pge_->System_SetStateFunc(PGE_FRAMEFUNC, &UpdateFieldThenStop);
        Lua("actions = 0 function Act() actions = actions + 1 end");
    }
    void TearDown() override {
        Lua("field = nil collectgarbage('collect')");
        g_field = nullptr;
        PelorinEngine::SetGUIPointerSource(nullptr);
        entities_.clear();
        TextFixture::TearDown();
    }

    static void Lua(const std::string& code) { GetScriptManager().DoString(code); }
    static int Actions() {
        return luabind::object_cast<int>(luabind::globals(GetScriptManager().GetState())["actions"]);
    }

    // A field of 200 × 40 at (100, 100) in the fixture font whose action counts in "actions";
    // under `parent` when given.
    CTextField& Field(bool editable = true, CEntity* parent = nullptr) {
        entities_.push_back(std::make_unique<CTextField>());
        auto& f = static_cast<CTextField&>(*entities_.back());
        f.AttachTo(parent);
        f.SetRect(100, 100, 200, 40);
        f.SetFontName(fontName_);
        f.SetEditable(editable);
        f.SetAction("Act");
        return f;
    }
    CEntity& Parent(float scale, float opacity) {
        entities_.push_back(std::make_unique<CEntity>());
        entities_.back()->SetScale(scale);
        entities_.back()->SetOpacity(opacity);
        return *entities_.back();
    }

    // One frame: `input` arrives, then the field updates with `dt`. The input is text as
    // typed, nothing (""), or a key pressed and released: "<BS>", "<TAB>", "<ESC>", "<ENTER>",
    // "<A>".
    void Frame(CTextField& f, const std::string& input, float dt = 0.125f) {
        static const std::map<std::string, SDL_Scancode> keys = {
            {"<BS>", SDL_SCANCODE_BACKSPACE}, {"<TAB>", SDL_SCANCODE_TAB}, {"<ESC>", SDL_SCANCODE_ESCAPE},
            {"<ENTER>", SDL_SCANCODE_RETURN}, {"<A>", SDL_SCANCODE_A},
        };
        const std::uint32_t window = impl_->GetWindow().Id();
        const auto key = keys.find(input);
        if (key != keys.end()) {
            testsupport::PushKey(window, key->second, true);
            testsupport::PushKey(window, key->second, false);
        } else if (!input.empty()) {
            testsupport::PushText(window, input.c_str());
        }
        g_field = &f;
        g_dt = dt;
        EXPECT_TRUE(pge_->System_Start());
    }
    void Type(CTextField& f, const Frames& frames) {
        for (const std::string& input : frames)
            Frame(f, input);
    }

    std::vector<fonttest::Quad> Draw(CTextField& f) {
        return FontFixture::Draw([&] { f.Render(); });
    }

    std::vector<std::unique_ptr<CEntity>> entities_;
};

TEST_F(TextFieldTest, TypingDeletingAndTheLengthLimit) {
    const struct {
        const char* name;
        TypedCharacterSets sets;
        int maxLength;
        std::string start;
        Frames frames;
        std::string text;
    } cases[] = {
        {"letters and digits; '%' is ignored", kDefaults, -1, "", {"a", "B", "7", "%"}, "aB7"},
        {"backspace removes the last character", kDefaults, -1, "", {"a", "b", "<BS>"}, "a"},
        {"backspace on an empty text", kDefaults, -1, "", {"<BS>", "<BS>"}, ""},
        {"tab, escape, Enter and no key type nothing", kDefaults, -1, "", {"a", "<TAB>", "<ESC>", "<ENTER>", ""},
         "a"},
        {"the separators", kDefaults, -1, "", {"(", ")", "-", "[", "]", "_", " ", "."}, "()-[]_ ."},
        {"separators switched off", kNoSets, -1, "", {"(", ")", "-", "[", "]", "_", " ", "."}, ""},
        {"a full text takes nothing more", kDefaults, 3, "", {"a", "b", "c", "d"}, "abc"},
        {"maximum length 0", kDefaults, 0, "", {"a"}, ""},
        {"backspace makes room again", kDefaults, 2, "", {"a", "b", "c", "<BS>", "d"}, "ad"},
        {"backspace removes a whole two-byte letter", kEuropean, -1, "", {"a", "ä", "<BS>"}, "a"},
        {"backspace on a script's text", kCyrillic, -1, "жд", {"<BS>"}, "ж"},
        {"backspace on a four-byte character", kDefaults, -1, "a😀", {"<BS>"}, "a"},
        {"the maximum counts characters, not bytes", kEuropean, 2, "", {"ä", "ö", "å"}, "äö"},
        {"Latin and Cyrillic mixed", kCyrillic, 3, "", {"д", "a", "Ö", "b"}, "\xD0\xB4" "a" "\xC3\x96"},
        {"characters of no set", kAllSets, -1, "", {"€", "😀", "中", "Ё", "|"}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CTextField& f = Field();
        f.SetAcceptsSeparatorCharacters(k.sets.separators);
        f.SetAcceptsEuropeanCharacters(k.sets.european);
        f.SetAcceptsCyrillicCharacters(k.sets.cyrillic);
        f.SetMaxLength(k.maxLength);
        f.SetText(k.start);
        Type(f, k.frames);
        EXPECT_EQ(f.GetText(), k.text);
    }
    EXPECT_EQ(Actions(), 1) << "the Enter of one case";
}

// Taking the font's characters widens the sets by whatever the field's font draws as it
// stands; the font here has printable ASCII only.
TEST_F(TextFieldTest, AFieldTakingItsFontsCharactersTakesWhatTheFontDraws) {
    const struct {
        const char* name;
        bool fontCharacters;
        bool font;
        Frames frames;
        std::string text;
    } cases[] = {
        {"marks the sets leave out", true, true, {"O", "'", "N", "!", "%", ",", "~", "@", "&", "|"}, "O'N!%,~@&|"},
        {"the same marks without the flag", false, true, {"O", "'", "N", "!", "%"}, "ON"},
        {"'<' opens a colour tag", true, true, {"a", "<", "b", ">"}, "ab>"},
        {"letters the font has no glyph for", true, true, {"Ã«", "â¬", "Ð´"}, ""},
        {"control characters", true, true, {"a", "<TAB>", "<ESC>", "", "Â"}, "a"},
        {"no font", true, false, {"a", "'", "!"}, "a"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CTextField& f = Field();
        if (!k.font)
            f.SetFontName("");
        f.SetAcceptsFontCharacters(k.fontCharacters);
        Type(f, k.frames);
        EXPECT_EQ(f.GetText(), k.text);
    }
}

TEST_F(TextFieldTest, AnAWithDiaeresisIsStoredAsUtf8AndDrawnAsOneGlyph) {
    const struct {
        const char* name;
        TypedCharacterSets sets;
        std::string text;
    } cases[] = {
        {"default flags", kDefaults, ""},
        {"European letters", kEuropean, "\xC3\xA4"},
        {"Cyrillic letters only: 0xE4 lies in 0xC0-0xFF", {false, false, true}, "\xC3\xA4"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CTextField& f = Field();
        f.SetAcceptsEuropeanCharacters(k.sets.european);
        f.SetAcceptsCyrillicCharacters(k.sets.cyrillic);
        Frame(f, "ä");
        EXPECT_EQ(f.GetText(), k.text);
        f.SetEditable(false);
        EXPECT_EQ(Draw(f).size(), k.text.empty() ? 0u : 1u);
    }
}

TEST_F(TextFieldTest, AFieldThatIsNotEditableIgnoresTyping) {
    CTextField& f = Field(false);
    f.SetText("x");
    Type(f, {"a", "<BS>", "<ENTER>"});
    EXPECT_EQ(f.GetText(), "x");
    EXPECT_EQ(f.GetCaretTimer(), 0.0f);
    EXPECT_FALSE(f.IsCaretVisible());
    EXPECT_EQ(Actions(), 0);
}

TEST_F(TextFieldTest, WhenTheActionRuns) {
    const struct {
        const char* name;
        bool editable, enabled;
        int keyEquivalent;
        const char* input;
        int actions;
    } cases[] = {
        {"Enter on an empty text", true, true, -1, "<ENTER>", 1},
        {"a frame without input", true, true, -1, "", 0},
        {"Enter while not editable", false, true, -1, "<ENTER>", 0},
        {"the key equivalent while not editable", false, true, 'A', "<A>", 1},
        {"Enter as the key equivalent while not editable", false, true, 13, "<ENTER>", 1},
        {"Enter while disabled", true, false, -1, "<ENTER>", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Lua("actions = 0");
        CTextField& f = Field(k.editable);
        f.SetEnabled(k.enabled);
        f.SetKeyEquivalent(k.keyEquivalent);
        Frame(f, k.input);
        Frame(f, "");
        EXPECT_EQ(Actions(), k.actions);
        EXPECT_EQ(f.GetText(), "");
    }
}

TEST_F(TextFieldTest, ClickingTheFieldRunsNoAction) {
    CTextField& f = Field();
    PelorinEngine::SetGUIPointerSource([] { return pgeVector(150, 120); });
    const std::uint32_t window = impl_->GetWindow().Id();
    testsupport::PushButton(window, SDL_BUTTON_LEFT, true, 150, 120);
    Frame(f, "");
    EXPECT_TRUE(f.IsHovered());
    EXPECT_TRUE(f.IsLeftPressed());
    testsupport::PushButton(window, SDL_BUTTON_LEFT, false, 150, 120);
    Frame(f, "");
    EXPECT_FALSE(f.IsLeftPressed());
    EXPECT_EQ(Actions(), 0);
}

TEST_F(TextFieldTest, TheCaretShowsAtOnceAfterTypingThenBlinksEveryHalfPeriod) {
    const struct {
        float dt;  // of the frame after the one that typed
        bool visible;
    } cases[] = {{0.0f, true}, {0.58f, true}, {0.6f, false}, {1.2f, true}, {1.8f, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dt);
        CTextField& f = Field();
        Frame(f, "a", 0.5f);
        EXPECT_EQ(f.GetCaretTimer(), 0.01f);
        EXPECT_TRUE(f.IsCaretVisible());
        Frame(f, "", k.dt);
        EXPECT_EQ(f.GetCaretTimer(), 0.01f + k.dt);
        EXPECT_EQ(f.IsCaretVisible(), k.visible);
    }
}

TEST_F(TextFieldTest, OnlyAChangeOfTheTextInTheFieldsOwnUpdateRestartsTheBlink) {
    CTextField& f = Field();
    f.SetMaxLength(1);
    lua_State* L = GetScriptManager().GetState();
    luabind::globals(L)["field"] = luabind::object(L, PelorinEngine::MakeEntityRef(&f));
    Lua("function Rename() field:SetText('renamed') end");
    const struct {
        const char* name;
        const char* input;
        const char* scriptBefore;
        const char* action;
        float timer;
    } steps[] = {
        {"typing", "a", "", "", 0.01f},
        {"no input", "", "", "", 0.26f},
        {"a text set by a script", "", "field:SetText('b')", "", 0.51f},
        {"typing into a full text", "c", "", "", 0.76f},
        {"a character of no set", "%", "", "", 1.01f},
        {"backspace", "<BS>", "", "", 0.01f},
        {"backspace on the empty text", "<BS>", "", "", 0.26f},
        {"an action that keeps the text", "<ENTER>", "", "Act", 0.51f},
        {"an action that changes the text", "<ENTER>", "", "Rename", 0.01f},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        Lua(s.scriptBefore);
        if (*s.action)
            f.SetAction(s.action);
        Frame(f, s.input, 0.25f);
        EXPECT_FLOAT_EQ(f.GetCaretTimer(), s.timer);
    }
    EXPECT_EQ(f.GetText(), "renamed");
}

// The field's rectangle is 200 × 40 at (100, 100): centre x 200, middle y 120. Glyphs
// advance 10 and the line is 20 high at scale 1.
TEST_F(TextFieldTest, WhereTheTextAndTheCaretAreDrawn) {
    const struct {
        const char* name;
        std::string text;
        bool editable;
        float caretDt;  // of an update before drawing; the caret hides from 0.6 s on
        float scale;
        float tracking;  // 0: none set
        Floats lefts;
        float top;
    } cases[] = {
        {"editable, caret on: the caret follows the text", "50%", true, 0.125f, 1, 0, {185, 195, 205, 215}, 110},
        {"editable, caret off: the text stays in place", "50%", true, 0.625f, 1, 0, {185, 195, 205}, 110},
        {"not editable: centred, no caret", "50%", false, 0.125f, 1, 0, {185, 195, 205}, 110},
        {"'%' is drawn as it stands", "100%d", false, 0, 1, 0, {175, 185, 195, 205, 215}, 110},
        {"an empty editable text shows the caret at the centre", "", true, 0.125f, 1, 0, {200}, 110},
        // The measured width is already scaled by the font; the offset scales it once more.
        {"screen scale 2, editable", "ab", true, 0.125f, 2, 0, {160, 180, 200}, 100},
        {"screen scale 2, not editable", "ab", false, 0, 2, 0, {180, 200}, 100},
        {"tracking 5, editable", "ab", true, 0.125f, 1, 5, {185, 200, 215}, 110},
        {"tracking 5, not editable", "ab", false, 0, 1, 5, {185, 200}, 110},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CTextField& f = Field(k.editable, &Parent(k.scale, 1.0f));
        f.SetText(k.text);
        if (k.tracking != 0)
            f.SetTracking(k.tracking);
        Frame(f, "", k.caretDt);
        const std::vector<fonttest::Quad> q = Draw(f);
        ASSERT_EQ(q.size(), k.lefts.size());
        EXPECT_EQ(Lefts(q), k.lefts);
        for (const fonttest::Quad& quad : q) {
            EXPECT_EQ(quad.y0, k.top);
            EXPECT_EQ(quad.y2 - quad.y0, 16 * k.scale);
        }
    }
}

TEST_F(TextFieldTest, TheFontsColourWithTheScreenOpacityInItsAlpha) {
    const struct {
        std::uint32_t colour;
        float opacity;
        std::uint32_t drawn;
    } cases[] = {
        {0xFFFFFFFF, 1.0f, 0xFFFFFFFF},
        {0xFFFFFFFF, 0.5f, 0x7FFFFFFF},
        {0x80123456, 0.25f, 0x20123456},
        {0xFF00FF00, 0.0f, 0x0000FF00},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.opacity);
        font_->SetColor(k.colour);
        CTextField& f = Field(false, &Parent(1.0f, k.opacity));
        f.SetText("ab");
        const std::vector<fonttest::Quad> q = Draw(f);
        ASSERT_EQ(q.size(), 2u);
        for (const fonttest::Quad& quad : q)
            EXPECT_EQ(quad.color, k.drawn);
        EXPECT_EQ(font_->GetColor(), k.colour);
        EXPECT_EQ(font_->GetBaseColor(), k.colour);
    }
}

TEST_F(TextFieldTest, TheSharedFontIsLeftAsItWasFound) {
    font_->SetScale(1.5f);
    font_->SetTracking(2);
    font_->SetColor(0xFF336699);
    CTextField& f = Field(false, &Parent(2.0f, 0.5f));
    f.SetTracking(7);
    f.SetText("ab");
    const std::vector<fonttest::Quad> q = Draw(f);
    ASSERT_EQ(q.size(), 2u);
    // Drawn at the screen scale times the font's own, with the tracking override.
    EXPECT_EQ(q[0].y2 - q[0].y0, 16 * 3);
    EXPECT_EQ(q[1].x0 - q[0].x0, (10 + 7) * 3);
    EXPECT_EQ(q[0].color, 0x7F336699u);
    EXPECT_EQ(font_->GetScale(), 1.5f);
    EXPECT_EQ(font_->GetTracking(), 2.0f);
    EXPECT_EQ(font_->GetColor(), 0xFF336699u);
    EXPECT_EQ(font_->GetBaseColor(), 0xFF336699u);
}

TEST_F(TextFieldTest, NothingIsDrawnWithoutAFont) {
    for (const std::string& name : {std::string(), dir_ / "missing.fnt"}) {
        SCOPED_TRACE(name);
        CTextField& f = Field();
        f.SetText("ab");
        f.SetFontName(name);
        EXPECT_EQ(f.GetFontName(), name);
        Frame(f, "c");
        EXPECT_EQ(f.GetText(), "abc");
        EXPECT_TRUE(Draw(f).empty());
    }
}

} // namespace
