// "CTextEntity" as scripts see it: which operation each member reaches, the script-owned
// constructor against the manager-owned factories, the string table lookup, and errors.
#include "Entity/TextEntityTestSupport.h"

#include "EntityManager/Entity/GUI/TextEntity.h"
#include "EntityManager/EntityManager.h"
#include "foundation/StringTable.h"
#include "script/ScriptManager.h"
#include "script/ScriptErrorRepeats.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using PelorinEngine::CCountBase;
using PelorinEngine::CTextEntity;

namespace {

// Drives the text entity from Lua and checks the result either through a script expression or on
// the C++ object behind a global. The helpers store an expression in the global r and read it back
// with a type check. The ownership tests compare the live object count before and after garbage
// collection: a text made with the constructor dies with its last script reference, while one made
// by a factory stays until the manager goes. Scripts find the fixture font's path in font and a
// path without a file in missing.
class TextEntityScriptTest : public texttest::TextScriptFixture {
protected:
    void SetUp() override {
        TextScriptFixture::SetUp();
        luabind::globals(L)["missing"] = dir_ / "missing.fnt";
    }
    // Drops the script's references and forces a collection first, so that texts owned by the
    // script are destroyed before the base fixture takes its own state down.
    void TearDown() override {
        Lua("t, a, b, c, font, missing = nil, nil, nil, nil, nil, nil collectgarbage('collect')");
        TextScriptFixture::TearDown();
    }

    double Number(const std::string& expression) {
        const std::vector<std::string> errors = Lua("r = " + expression);
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << expression << "\n" << errors.front();
        const luabind::object r = luabind::globals(L)["r"];
        // A result that is not a number becomes a value no case expects, so the comparison fails
        // instead of the cast throwing.
        return luabind::type(r) == LUA_TNUMBER ? luabind::object_cast<double>(r) : -12345.0;
    }
    std::string String(const std::string& expression) {
        EXPECT_TRUE(Lua("r = " + expression).empty()) << expression;
        const luabind::object r = luabind::globals(L)["r"];
        return luabind::type(r) == LUA_TSTRING ? luabind::object_cast<std::string>(r) : "(not a string)";
    }
    // The pointer is borrowed: the object still belongs to the script or to the manager, and is
    // valid only as long as that owner keeps it.
    CTextEntity* Global(const char* name) const {
        return luabind::object_cast<CTextEntity*>(luabind::globals(L)[name]);
    }
};

// Each case starts from a fresh script-made text "abc" in the fixture font at scale 1.
TEST_F(TextEntityScriptTest, EachMemberReachesItsOperation) {
    const struct {
        const char* code;
        double result;
    } cases[] = {
        {"t:GetText() == 'abc' and 1 or 0", 1},
        {"(t:SetText('ab') or t:GetWidth())", 20},
        {"t:GetWidth('abcd')", 40},
        {"t:GetHeight()", 20},
        {"(t:SetText('ab cd') or t:SetBorderSize(25, 10) or t:GetTextHeight())", 40},
        {"(t:SetBorderSize(50, 10) or t:GetWidth())", 50},
        {"t:GetTracking()", 0},
        {"(t:SetTracking(2.5) or t:GetTracking())", 2.5},
        {"(t:SetTracking(2) or t:GetWidth())", 36},
        {"t:GetSpacing()", 1},
        {"(t:SetSpacing(1.5) or t:GetSpacing())", 1.5},
        {"t:GetScale()", 1},
        {"(t:SetScale(0.5) or t:GetWidth())", 15},
        {"(t:SetBorderSize(15, 0) or t:SetAutoScale(true) or t:GetScale())", 0.5},
        {"(t:SetBorderSize(15, 0) or t:SetAutoScale(true) or t:SetScale(2) or t:GetScale())", 2},
        {"#t:ExplodeText('A. B. C.', 25, 20)", 3},
        {"t:ExplodeText('A. B. C.', 25, 20)[2] == 'B.' and 1 or 0", 1},
        {"#t:ExplodeText('', 25, 20)", 0},
        {"(t:SetTag(7) or t:GetTag())", 7},  // the control's members
        {"(t:SetX(5) or t:GetX())", 5},      // the entity's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(Lua("t = CTextEntity('t') t:SetFont(font) t:SetText('abc')").empty());
        EXPECT_DOUBLE_EQ(Number(c.code), c.result);
    }
}

TEST_F(TextEntityScriptTest, MembersThatChangeWhatIsDrawn) {
    // These results are checked on the C++ object, which also shows what a call must leave alone:
    // setting the normal colour changes the current one but not the highlight, and setting the
    // highlight does not touch the current one.
    const struct {
        const char* code;
        std::function<void(const CTextEntity&)> check;
    } cases[] = {
        {"t:SetColor('FF00FF00')",
         [](const CTextEntity& t) {
             EXPECT_EQ(t.GetColor(), 0xFF00FF00u);
             EXPECT_EQ(t.GetCurrentColor(), 0xFF00FF00u);
             EXPECT_EQ(t.GetHighlightColor(), 0xFFFFFFFFu);
         }},
        {"t:SetColor('0xFF')", [](const CTextEntity& t) { EXPECT_EQ(t.GetColor(), 0x00000FFFu); }},
        {"t:SetHighlightColor('80FF0000')",
         [](const CTextEntity& t) {
             EXPECT_EQ(t.GetHighlightColor(), 0x80FF0000u);
             EXPECT_EQ(t.GetCurrentColor(), 0xFFFFFFFFu);
         }},
        {"t:SetColor('FF00FF00') t:SetFont(missing)",
         [](const CTextEntity& t) {
             // A font that cannot be loaded clears the font but keeps the colour set before it.
             EXPECT_EQ(t.GetFont(), nullptr);
             EXPECT_EQ(t.GetColor(), 0xFF00FF00u);
         }},
        {"t:SetTextAlignment(10)", [](const CTextEntity& t) { EXPECT_EQ(t.GetTextAlignment(), 10); }},
        {"t:SetVisible(false)", [](const CTextEntity& t) { EXPECT_FALSE(t.IsVisible()); }},
        {"t:EnableClipping(1, 2, 3, 4)",
         [](const CTextEntity& t) {
             EXPECT_TRUE(t.IsClipping());
             EXPECT_EQ(t.GetClippingRect().x1, 1);
             // The rectangle keeps corners, not sizes: top 2 plus height 4 gives 6.
             EXPECT_EQ(t.GetClippingRect().y2, 6);
         }},
        {"t:ResetClippingRect()", [](const CTextEntity& t) { EXPECT_FALSE(t.IsClipping()); }},  // the clipper's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Clipping is switched on beforehand so that the ResetClippingRect case has something to
        // switch off.
        ASSERT_TRUE(Lua(std::string("t = CTextEntity('t') t:SetFont(font) t:EnableClipping(0, 0, 9, 9) ") + c.code)
                        .empty());
        c.check(*Global("t"));
    }
}

// Drawn while alive; the collector deletes it and the render list forgets it.
TEST_F(TextEntityScriptTest, AConstructedTextBelongsToTheScript) {
    const auto live = CCountBase::GetLiveCount();
    ASSERT_TRUE(Lua("t = CTextEntity('t') t:SetFont(font) t:SetText('ab') t:SetVisible(true)").empty());
    EXPECT_EQ(manager_->GetPendingCount(), 0u) << "not registered";
    EXPECT_EQ(CCountBase::GetLiveCount(), live + 1);
    // Being drawn does not depend on being registered: the visible text is in the render list
    // although the manager does not own it.
    ASSERT_EQ(manager_->GetRenderList().size(), 1u);
    EXPECT_EQ(DrawQuads([&] { manager_->Render(); }).size(), 2u);

    // Clearing the global only makes the object collectable; the explicit collection makes its
    // destruction happen here, before the counts are read.
    ASSERT_TRUE(Lua("t = nil collectgarbage('collect')").empty());
    EXPECT_EQ(CCountBase::GetLiveCount(), live);
    EXPECT_TRUE(manager_->GetRenderList().empty());
    EXPECT_TRUE(DrawQuads([&] { manager_->Render(); }).empty());
}

TEST_F(TextEntityScriptTest, FactoryTextsBelongToTheManager) {
    // Only the first key gets an entry. The second shows that a missing key becomes a visible
    // marker followed by the key, and the third that the other factory takes its text as it is.
    PelorinEngine::CStringTable::GetInstance().SetString("TextEntityScriptTest.Greeting", "Hello");
    const auto live = CCountBase::GetLiveCount();
    ASSERT_TRUE(Lua(R"(
        a = CreateTextEntity(font, 'TextEntityScriptTest.Greeting')
        b = CreateTextEntity(font, 'TextEntityScriptTest.Nothing')
        c = CreateTextEntityWOLocalization(font, '100%')
    )").empty());
    EXPECT_EQ(String("a:GetText()"), "Hello");
    EXPECT_EQ(String("b:GetText()"), "# NO STR #TextEntityScriptTest.Nothing");
    EXPECT_EQ(String("c:GetText()"), "100%");
    EXPECT_EQ(manager_->GetPendingCount(), 3u);

    ASSERT_TRUE(Lua("a, b = nil, nil collectgarbage('collect')").empty());
    EXPECT_EQ(CCountBase::GetLiveCount(), live + 3) << "the handles never own";
    // Factory texts wait in the pending list until an update takes them in as entities, so this
    // has to come before the count and the drawing.
    manager_->Update(0);
    EXPECT_EQ(manager_->GetEntityCount(), 3u);
    // Every character draws a glyph, the spaces too.
    EXPECT_EQ(DrawQuads([&] { manager_->Render(); }).size(), 5u + 38u + 4u);

    // Destroys the manager's texts while the script still holds c. Using that handle must give a
    // script error, not reach the deleted object.
    manager_.reset();
    const std::vector<std::string> errors = Lua("c:GetText()");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("entity no longer exists"), std::string::npos) << errors[0];
}

TEST_F(TextEntityScriptTest, FactoriesWithoutAFontOrAManager) {
    // A missing font does not stop the factory: the text is made and registered, and measures 0
    // wide.
    ASSERT_TRUE(Lua("t = CreateTextEntityWOLocalization(missing, 'ab')").empty());
    EXPECT_EQ(Number("t:GetWidth()"), 0);
    EXPECT_EQ(manager_->GetPendingCount(), 1u);
    manager_.reset();
    for (const char* code : {"CreateTextEntityWOLocalization(font, 'ab')", "CreateTextEntity(font, 'key')"}) {
        SCOPED_TRACE(code);
        // Each case's error whole, although they fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        EXPECT_EQ(Lua(code).size(), 1u);
    }
}

} // namespace
