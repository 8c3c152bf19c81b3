// "Text" and "CreateTextField" as scripts see them: the factory leaves the field to the
// entity manager, each member reaches its operation, the field is a GUI control, and a text
// with bytes that are not UTF-8 comes back valid.
#include "Entity/TextEntityTestSupport.h"

#include "EntityManager/Entity/GUI/TextField.h"
#include "EntityManager/EntityManager.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CTextField;

namespace {

// Drives a text field from Lua and checks the result from both sides: through script getters, and
// through the C++ object behind the same handle. The tests share one convention: the script global
// "t" holds the field under test, Field() casts it to a pointer, and Value() reads an expression
// back through the global "r" as a string. The pointer is borrowed, since the fixture's manager
// owns the field, so it must not be used once that manager is reset.
class TextFieldScriptTest : public texttest::TextScriptFixture {
protected:
    void TearDown() override {
        // Runs before the base TearDown because Lua() needs the log, which the base resets. The
        // explicit collection finalizes the dropped handle now rather than at some later
        // allocation.
        Lua("t, font = nil, nil collectgarbage('collect')");
        TextScriptFixture::TearDown();
    }

    // The value of a Lua expression, written with tostring.
    std::string Value(const std::string& expression) {
        // tostring lets one string comparison serve numbers, booleans and text: -1 arrives as
        // "-1". If the expression fails, the assignment never happens and "r" keeps its earlier
        // value, so the expectation below is what reveals the failure.
        const std::vector<std::string> errors = Lua("r = tostring(" + expression + ")");
        EXPECT_TRUE(errors.empty()) << expression << "\n" << testing::PrintToString(errors);
        return luabind::object_cast<std::string>(luabind::globals(L)["r"]);
    }
    CTextField* Field() const { return luabind::object_cast<CTextField*>(luabind::globals(L)["t"]); }
};

TEST_F(TextFieldScriptTest, TheFactoryLeavesAFreshFieldToTheManager) {
    ASSERT_TRUE(Lua("t = CreateTextField()").empty());
    CTextField* field = Field();
    ASSERT_NE(field, nullptr);
    // Read before any Update: the new field still counts as pending here, and is looked for among
    // the entities only after Update(0) below.
    EXPECT_EQ(manager_->GetPendingCount(), 1u);
    EXPECT_EQ(field->GetParent(), nullptr);
    EXPECT_EQ(field->GetName(), "");
    const struct {
        const char* expression;
        const char* value;
    } defaults[] = {
        {"t:GetText()", ""},
        {"t:IsEditable()", "false"},
        {"t:GetMaxLength()", "-1"},
        {"t:GetAcceptsSeparatorCharacters()", "true"},
        {"t:GetAcceptsEuropeanCharacters()", "false"},
        {"t:GetAcceptsCyrillicCharacters()", "false"},
        {"t:GetAcceptsFontCharacters()", "false"},
        {"t:GetTag()", "-1"},
        {"t:IsEnabled()", "true"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(Value(d.expression), d.value) << d.expression;
    EXPECT_EQ(field->GetCaretTimer(), 0.0f);
    EXPECT_FALSE(field->IsCaretVisible());

    // The handle does not own: collecting it leaves the field; deleting the manager ends it.
    const std::weak_ptr<void> life = field->GetLifeToken();
    ASSERT_TRUE(Lua("t = nil collectgarbage('collect')").empty());
    manager_->Update(0);
    EXPECT_FALSE(life.expired());
    EXPECT_EQ(manager_->GetEntityCount(), 1u);
    // The first handle is gone, so a second field gives "t" a handle that will outlive its entity.
    // The life token still watches the first field, and resetting the manager must end both.
    ASSERT_TRUE(Lua("t = CreateTextField()").empty());
    manager_.reset();
    EXPECT_TRUE(life.expired());
    const std::vector<std::string> errors = Lua("t:GetText()");
    // A call through the stale handle has to end in one logged script error, not in an access to
    // the deleted field.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("entity no longer exists"), std::string::npos) << errors[0];
    EXPECT_EQ(Lua("CreateTextField()").size(), 1u) << "no manager";
}

TEST_F(TextFieldScriptTest, EachMemberReachesItsOperation) {
    ASSERT_TRUE(Lua("t = CreateTextField()").empty());
    CTextField& f = *Field();
    // The cases run in order on one field and nothing is reset between them. The flags and the
    // maximum length are set to values other than their defaults, so a setter that did nothing
    // would fail. The rectangle's far corner is (10 + 30, 20 + 40) = (40, 60), which TestPoint
    // must still count as inside.
    const struct {
        const char* code;
        std::function<bool()> check;
        const char* readBack;  // an expression and its value, when there is a getter
        const char* value;
    } cases[] = {
        {"t:SetText('Ann-Marie 2')", [&] { return f.GetText() == "Ann-Marie 2"; }, "t:GetText()", "Ann-Marie 2"},
        {"t:SetFontName(font)", [&] { return f.GetFontName() == luabind::object_cast<std::string>(luabind::globals(L)["font"]); },
         nullptr, nullptr},
        {"t:SetEditable(true)", [&] { return f.IsEditable(); }, "t:IsEditable()", "true"},
        {"t:SetMaxLength(12)", [&] { return f.GetMaxLength() == 12; }, "t:GetMaxLength()", "12"},
        {"t:SetAcceptsSeparatorCharacters(false)", [&] { return !f.GetAcceptsSeparatorCharacters(); },
         "t:GetAcceptsSeparatorCharacters()", "false"},
        {"t:SetAcceptsEuropeanCharacters(true)", [&] { return f.GetAcceptsEuropeanCharacters(); },
         "t:GetAcceptsEuropeanCharacters()", "true"},
        {"t:SetAcceptsCyrillicCharacters(true)", [&] { return f.GetAcceptsCyrillicCharacters(); },
         "t:GetAcceptsCyrillicCharacters()", "true"},
        {"t:SetAcceptsFontCharacters(true)", [&] { return f.GetAcceptsFontCharacters(); },
         "t:GetAcceptsFontCharacters()", "true"},
        {"t:SetRect(10, 20, 30, 40)", [&] { return f.GetRect().w == 30 && f.GetRect().h == 40; },
         "t:TestPoint(40, 60)", "true"},
        {"t:SetAction('Go')", [&] { return f.GetAction() == "Go"; }, nullptr, nullptr},
        {"t:SetKeyEquivalent(13)", [&] { return f.GetKeyEquivalent() == 13; }, "t:GetKeyEquivalent()", "13"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        ASSERT_TRUE(Lua(k.code).empty());
        EXPECT_TRUE(k.check());
        // The font name and the action have no read-back here; only the C++ check covers them.
        if (k.readBack) {
            EXPECT_EQ(Value(k.readBack), k.value);
        }
    }
}

TEST_F(TextFieldScriptTest, TheTrackingOverrideShowsInTheDrawnText) {
    ASSERT_TRUE(Lua("t = CreateTextField() t:SetFontName(font) t:SetText('ab') t:SetRect(0, 0, 200, 40)").empty());
    std::vector<fonttest::Quad> q = Draw([&] { Field()->Render(); });
    // Two quads for two letters: a fresh field is not editable, so no caret adds a third.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].x0 - q[0].x0, 10);
    ASSERT_TRUE(Lua("t:SetTracking(4)").empty());
    q = Draw([&] { Field()->Render(); });
    ASSERT_EQ(q.size(), 2u);
    // The advance of 10 plus the tracking of 4, at scale 1.
    EXPECT_EQ(q[1].x0 - q[0].x0, 14);
}

TEST_F(TextFieldScriptTest, BytesThatAreNotUtf8ComeBackReplaced) {
    // Lua's escapes are decimal: \228 is 0xE4, which in UTF-8 opens a three-byte sequence, but "r"
    // cannot continue it. Only that byte becomes U+FFFD (EF BF BD), and "ran" survives. \195 is
    // 0xC3, the lead of a two-byte sequence with nothing after it.
    const struct {
        const char* set;
        const char* text;
    } cases[] = {
        {"'G\\228ran'", "G\xEF\xBF\xBDran"},      // a Windows-1252 ä
        {"'ab\\195'", "ab\xEF\xBF\xBD"},          // a sequence cut short
        {"'\\195\\164\\208\\180'", "\xC3\xA4\xD0\xB4"},  // valid: ä д
    };
    ASSERT_TRUE(Lua("t = CreateTextField()").empty());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.set);
        ASSERT_TRUE(Lua(std::string("t:SetText(") + k.set + ")").empty());
        EXPECT_EQ(Value("t:GetText()"), k.text);
    }
}

} // namespace
