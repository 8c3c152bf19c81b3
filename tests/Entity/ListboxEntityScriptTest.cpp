// "ListboxEntityEx" and "CreateListBoxEntityEx" as scripts see them: the list box belongs to
// the entity manager, every index and object a script passes is checked, the members reach
// their operations, and a handle to a deleted list box is a script error.
#include "Entity/ScriptTestSupport.h"

#include "EntityManager/Entity/GUI/ListboxEntityEx.h"
#include "EntityManager/EntityManager.h"
#include "platform/pgeSprite.h"

#include <luabind/luabind.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using PelorinEngine::CListboxEntityEx;
using PelorinEngine::EntityManager;
using scripttest::ScriptRunner;

namespace {

// Runs short Lua chunks against a real entity manager, then inspects the same list box from C++.
// The two sides meet in the Lua global "lb": a chunk stores the new box there and Box() reads it
// back as a pointer. The manager exists before the script runner is built, and teardown runs the
// other way round from the script's side: globals first, then manager, then runner.
class ListboxEntityScriptTest : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        lua_.emplace(dir_);
    }
    void TearDown() override {
        // Drops every global the tests set and collects them while the Lua state still runs, so no
        // handle is left when the manager goes.
        lua_->Run("lb, sprite, ok, message = nil, nil, nil, nil collectgarbage('collect')");
        manager_.reset();
        lua_.reset();
        RecordingFixture::TearDown();
    }

    // Looks "lb" up on each call, so a test that clears the global or destroys the box must fetch
    // the pointer beforehand.
    static CListboxEntityEx* Box() { return luabind::object_cast<CListboxEntityEx*>(ScriptRunner::Global("lb")); }

    pgetest::TempDir dir_;
    std::optional<ScriptRunner> lua_;
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
};

TEST_F(ListboxEntityScriptTest, TheFactoryLeavesTheListBoxToTheManager) {
    lua_->ExpectClean("lb = CreateListBoxEntityEx('players', nil)");
    CListboxEntityEx* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "players");
    // No update has run yet, so the new box is still counted as pending.
    EXPECT_EQ(manager_->GetPendingCount(), 1u);
    // A weak token shows the deletion without touching the box pointer, which dangles once the
    // manager has deleted it.
    const std::weak_ptr<void> life = box->GetLifeToken();
    // The collector never deletes it; the manager does once it is destroyed.
    lua_->ExpectClean("lb = nil collectgarbage('collect') collectgarbage('collect')");
    EXPECT_FALSE(life.expired());
    box->Destroy();
    manager_->Update(0);
    manager_->Update(0);
    EXPECT_TRUE(life.expired());

    // Until screens can listen from scripts, nil is the only listener a script can give;
    // anything else is a script error, not a list box with a bad listener.
    EXPECT_TRUE(lua_->Fails("CreateListBoxEntityEx('x', {})"));
    // The refused call must not leave a half-made box queued; the first box is already gone, so
    // the count is 0.
    EXPECT_EQ(manager_->GetPendingCount(), 0u);
}

TEST_F(ListboxEntityScriptTest, MembersReachTheirOperations) {
    lua_->ExpectClean("lb = CreateListBoxEntityEx('lb', nil)");
    CListboxEntityEx* box = Box();
    ASSERT_NE(box, nullptr);
    // Inherited from the entity.
    lua_->ExpectClean("lb:SetXY(300, 150) lb:SetRectSize(200, 100)");
    // The size is centred on the position: 300 ± 100 across and 150 ± 50 down.
    EXPECT_EQ(box->GetLeft(), 200.0f);
    EXPECT_EQ(box->GetTop(), 100.0f);
    EXPECT_EQ(box->GetRight(), 400.0f);
    EXPECT_EQ(box->GetBottom(), 200.0f);

    lua_->ExpectClean("lb:AddItem('', 5) lb:AddItem('First', 7) lb:AddItem('Second', 8)");
    // The item with empty text is dropped, so three calls leave two items and index 0 is "First"
    // with id 7.
    ASSERT_EQ(box->GetItemCount(), 2u);
    EXPECT_EQ(box->GetItem(0).id, 7);
    EXPECT_EQ(lua_->Value<std::string>("lb:GetSelectedName()"), "");

    lua_->ExpectClean("lb:SetLineHeight(20.5) lb:SetFont('rows.fnt')");
    EXPECT_EQ(lua_->Value<double>("lb:GetLineHeight()"), 20.5);
    EXPECT_EQ(box->GetFontName(), "rows.fnt");
    // SetFont names the selected row's font too, so this is checked before SetSelectFont replaces
    // it.
    EXPECT_EQ(box->GetSelectFontName(), "rows.fnt");
    lua_->ExpectClean("lb:SetSelectFont('selected.fnt') lb:SetColor('FF102030') lb:SetTextOffsetY(-3) "
                "lb:SetDisplaySelectionUnderText(true)");
    EXPECT_EQ(box->GetSelectFontName(), "selected.fnt");
    EXPECT_EQ(box->GetTextColor(), 0xFF102030u);
    EXPECT_EQ(box->GetTextOffsetY(), -3.0f);
    EXPECT_TRUE(box->IsSelectionUnderText());

    lua_->ExpectClean("lb:RemoveAllItems()");
    EXPECT_EQ(box->GetItemCount(), 0u);
    EXPECT_EQ(lua_->Value<std::string>("lb:GetSelectedName()"), "");
}

TEST_F(ListboxEntityScriptTest, OnlyAWholeNumberNamingAnItemSelects) {
    lua_->ExpectClean("lb = CreateListBoxEntityEx('lb', nil) lb:AddItem('First', 1) lb:AddItem('Second', 2)");
    // The cases share one box and run in order. "1" selects "Second" and each refused index must
    // leave it there; 0.5 cut down to 0 would show as "First". The final "0" proves the selection
    // can still move.
    const struct {
        const char* index;
        const char* selected;
    } cases[] = {
        {"1", "Second"}, {"2", "Second"},      {"-1", "Second"},   {"5", "Second"},   {"0.5", "Second"},
        {"1e300", "Second"}, {"-1e300", "Second"}, {"0/0", "Second"}, {"1/0", "Second"}, {"0", "First"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // The text is pasted into the chunk, so Lua itself evaluates 0/0 to not-a-number and 1/0
        // to infinity.
        lua_->ExpectClean(std::string("lb:SetSelectedPos(") + c.index + ")");
        EXPECT_EQ(lua_->Value<std::string>("lb:GetSelectedName()"), c.selected);
    }
}

TEST_F(ListboxEntityScriptTest, TheSelectionSpriteIsACopyAndNilIsAWarning) {
    lua_->ExpectClean("lb = CreateListBoxEntityEx('lb', nil)");
    CListboxEntityEx* box = Box();
    ASSERT_NE(box, nullptr);
    const std::vector<std::string> entries = lua_->Run("lb:SetSelectSprite(nil)");
    ASSERT_EQ(entries.size(), 1u) << testing::PrintToString(entries);
    // rfind with position 0 matches only at the start, so this tests the entry's prefix.
    EXPECT_EQ(entries[0].rfind("Warning", 0), 0u) << entries[0];
    EXPECT_EQ(box->GetSelectSprite(), nullptr);

    auto sprite = std::make_unique<pgeSprite>(0, 0, 0, 40, 10);
    // A raw pointer gives Lua no ownership: the test still owns the sprite and clears the global
    // before deleting it.
    luabind::globals(PelorinEngine::GetScriptManager().GetState())["sprite"] = sprite.get();
    lua_->ExpectClean("lb:SetSelectSprite(sprite)");
    const pgeSprite* copy = box->GetSelectSprite();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sprite.get());
    lua_->ExpectClean("sprite = nil");
    sprite.reset();
    // Read after the source is deleted, so the width must come from the box's own copy.
    EXPECT_EQ(copy->GetWidth(), 40.0f);
    EXPECT_EQ(lua_->Run("lb:SetSelectSprite(nil)").size(), 1u);
    // A nil sprite warns again but keeps the earlier copy, at the same address.
    EXPECT_EQ(box->GetSelectSprite(), copy);
}

TEST_F(ListboxEntityScriptTest, AHandleToADeletedListBoxIsAScriptError) {
    lua_->ExpectClean("lb = CreateListBoxEntityEx('lb', nil)");
    Box()->Destroy();
    manager_->Update(0);
    manager_->Update(0);
    // pcall catches the error so its text can be examined, and tostring makes the message a string
    // whatever type the error value has.
    lua_->ExpectClean("ok, message = pcall(function() lb:AddItem('x', 1) end) message = tostring(message)");
    EXPECT_EQ(luabind::object_cast<bool>(ScriptRunner::Global("ok")), false);
    const std::string message = luabind::object_cast<std::string>(ScriptRunner::Global("message"));
    EXPECT_NE(message.find("no longer exists"), std::string::npos) << message;

    // Without a manager nothing is made: a script error.
    manager_.reset();
    EXPECT_TRUE(lua_->Fails("CreateListBoxEntityEx('late', nil)"));
}

} // namespace
