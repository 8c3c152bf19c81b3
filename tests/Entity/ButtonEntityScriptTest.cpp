// "CButtonEntity" and "CreateButton" as scripts see them: both ways of construction leave
// the button to the entity manager, nil sprites warn instead of crashing, sprite handles stay
// good when a slot is set again, and the members reach their operations.
#include "platform/PgeTestSupport.h"

#include "EntityManager/Entity/GUI/ButtonEntity.h"
#include "EntityManager/Entity/GUI/TextEntity.h"
#include "EntityManager/Entity/SpriteLookup.h"
#include "EntityManager/EntityManager.h"
#include "platform/pgeSprite.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using PelorinEngine::CButtonEntity;
using PelorinEngine::SetSpriteLookup;
using PelorinEngine::EntityManager;
using PelorinEngine::GetScriptManager;
using Look = CButtonEntity::Look;

namespace {

// Each test drives a button from two sides: script code run through the script manager, and the
// C++ object behind a script global. The globals b, c, s, t and obj can hold handles, so TearDown
// clears them while the manager is still alive.
class ButtonEntityScriptTest : public pgetest::RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        log_.emplace(dir_);
        L = GetScriptManager().GetState();
        named_.emplace("Up", pgeSprite(0, 0, 0, 10, 10));
        named_.emplace("Over", pgeSprite(0, 0, 0, 20, 20));
        named_.emplace("Down", pgeSprite(0, 0, 0, 30, 30));
        // Gives out addresses of entries in named_. A std::map keeps its nodes where they are, so
        // a pointer stays valid while the map lives; a name that isn't there gives null.
        SetSpriteLookup([this](const std::string& name) -> pgeSprite* {
            auto it = named_.find(name);
            return it == named_.end() ? nullptr : &it->second;
        });
    }
    void TearDown() override {
        // Handles are dropped and collected before the manager goes, so their finalizers run while
        // the entities still exist.
        Run("b, c, s, t, obj = nil, nil, nil, nil, nil collectgarbage('collect')");
        manager_.reset();
        // The lookup captures this and reads named_, so it must be replaced before the fixture is
        // destroyed.
        SetSpriteLookup({});
        log_.reset();
        RecordingFixture::TearDown();
    }

    // Runs the code; the log entries it wrote, "Warning" or "Error" first.
    std::vector<std::string> Run(const std::string& code) {
        return log_->NewEntries([&] { GetScriptManager().DoString(code); });
    }
    // Stricter than a check for errors: one log entry of whatever kind fails it, and the code is
    // printed with the entries.
    void ExpectClean(const std::string& code) {
        const std::vector<std::string> entries = Run(code);
        EXPECT_TRUE(entries.empty()) << code << "\n" << testing::PrintToString(entries);
    }
    luabind::object Value(const std::string& expression) {
        // Goes through the global r, so a later call overwrites r; the returned object holds its
        // own reference to the value and isn't affected.
        ExpectClean("r = " + expression);
        return luabind::globals(L)["r"];
    }
    CButtonEntity* Button(const char* name) const {
        return luabind::object_cast<CButtonEntity*>(luabind::globals(L)[name]);
    }

    pgetest::TempDir dir_;
    std::optional<pgetest::LogCapture> log_;
    lua_State* L = nullptr;
    std::map<std::string, pgeSprite> named_;
    // Made with the fixture, thus before SetUp runs, and reset early in TearDown.
    std::unique_ptr<EntityManager> manager_ = std::make_unique<EntityManager>();
};

TEST_F(ButtonEntityScriptTest, EveryWayOfMakingAButtonLeavesItToTheManager) {
    // The first two makers pass sprite names, the last two pass sprites read from another button.
    // That source button is a script local, so after the chunk only the entity manager keeps it.
    const char* makers[] = {
        "b = CreateButton('Up', 'Over', 'Down', 'made', nil)",
        "b = CButtonEntity('Up', 'Over', 'Down', 'made', nil)",
        "local src = CreateButton('Up', 'Over', 'Down', 'src', nil) "
        "b = CreateButton(src:GetSpriteUp(), src:GetSpriteOver(), src:GetSpriteDown(), 'made', nil)",
        "local src = CreateButton('Up', 'Over', 'Down', 'src', nil) "
        "b = CButtonEntity(src:GetSpriteUp(), src:GetSpriteOver(), src:GetSpriteDown(), 'made', nil)",
    };
    for (const char* maker : makers) {
        SCOPED_TRACE(maker);
        ExpectClean(maker);
        CButtonEntity* b = Button("b");
        ASSERT_NE(b, nullptr);
        // Taken while the button surely exists. The weak token shows the deletion later without
        // touching b, which dangles by then.
        const std::weak_ptr<void> life = b->GetLifeToken();
        EXPECT_EQ(b->GetName(), "made");
        EXPECT_EQ(b->GetSprite(Look::Over)->GetWidth(), 20);
        // The collector never deletes it; the manager does once it is destroyed.
        ExpectClean("b = nil collectgarbage('collect') collectgarbage('collect')");
        // Two full collections have run: Lua finalizes a userdata in one cycle and frees its
        // memory in a later one, so a handle that owned the button would have deleted it by now.
        EXPECT_FALSE(life.expired());
        b->Destroy();
        // Destroy alone doesn't delete. The button gets two updates to go, and b must not be used
        // after them.
        manager_->Update(0);
        manager_->Update(0);
        EXPECT_TRUE(life.expired());
    }
}

TEST_F(ButtonEntityScriptTest, NilSpritesWarnAndLeaveTheSlotEmpty) {
    // One warning for each of the three slots, and the button is made all the same.
    std::vector<std::string> entries = Run("b = CreateButton(nil, nil, nil, 'n', nil)");
    ASSERT_EQ(entries.size(), 3u) << testing::PrintToString(entries);
    for (const std::string& e : entries)
        EXPECT_EQ(e.rfind("Warning", 0), 0u) << e;
    CButtonEntity* b = Button("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetSprite(Look::Up), nullptr);

    // Fills all three slots, so the empty ones below can only come from the next calls.
    ExpectClean("b:SetSpriteUp('Up') b:SetSpriteOver('Over') b:SetSpriteDown('Down')");
    // A nil and an unknown name both empty the slot with one warning. The calls run in order, so
    // entries[1] belongs to the down slot and must name the missing sprite.
    entries = Run("b:SetSpriteOver(nil) b:SetSpriteDown('Nowhere')");
    ASSERT_EQ(entries.size(), 2u) << testing::PrintToString(entries);
    EXPECT_NE(entries[1].find("Nowhere"), std::string::npos);
    EXPECT_EQ(b->GetSprite(Look::Over), nullptr);
    EXPECT_EQ(b->GetSprite(Look::Down), nullptr);
    // An empty slot reaches the script as a real nil, which it can test for; the up slot, not
    // touched by the failed calls, still gives 10.
    EXPECT_EQ(luabind::type(Value("b:GetSpriteOver()")), LUA_TNIL);
    EXPECT_EQ(luabind::object_cast<double>(Value("b:GetSpriteUp():GetWidth()")), 10.0);
}

TEST_F(ButtonEntityScriptTest, ASpriteHandleFollowsItsSlot) {
    ExpectClean("b = CreateButton('Up', 'Over', 'Down', 'b', nil) s = b:GetSpriteUp()");
    // The setter returns nothing, so "or" goes on to its right side: one expression sets the slot
    // and then reads the old handle. s was taken at width 10 and now reads 30.
    EXPECT_EQ(luabind::object_cast<double>(Value("(b:SetSpriteUp('Down') or s:GetWidth())")), 30.0);
    ExpectClean("t = CreateButton('Over', 'Over', 'Over', 't', nil)");
    // The same with a sprite from another button: t's down slot was filled from "Over", so s now
    // reads 20.
    EXPECT_EQ(luabind::object_cast<double>(Value("(b:SetSpriteUp(t:GetSpriteDown()) or s:GetWidth())")), 20.0);
    // Emptied with its warning: the handle still reaches the last contents.
    EXPECT_EQ(Run("b:SetSpriteUp(nil)").size(), 1u);
    EXPECT_EQ(luabind::object_cast<double>(Value("s:GetWidth()")), 20.0);
}

TEST_F(ButtonEntityScriptTest, MembersReachTheirOperations) {
    ExpectClean("b = CreateButton('Up', 'Over', 'Down', 'b', nil)");
    CButtonEntity* b = Button("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(luabind::object_cast<std::string>(Value("b:GetName()")), "b");
    EXPECT_EQ(luabind::object_cast<std::string>(Value("b:GetTitle()")), "");
    // Asking for the title must not create the title's child entity; SetTitle below does.
    EXPECT_FALSE(b->HasChilds());

    ExpectClean("b:SetMouseOverScale(1.5) b:SetPressed(true) b:UseRectTestpointOnly(true) "
                "b:UseRectAndTextureTestpoint(true) b:DisableIfHidden(true) b:SetTitle('Play')");
    EXPECT_EQ(b->GetMouseOverScale(), 1.5f);
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(b->GetTitle(), "Play");
    EXPECT_EQ(luabind::object_cast<std::string>(Value("b:GetCaption():GetText()")), "Play");
    EXPECT_EQ(luabind::object_cast<bool>(Value("b:IsMouseOver()")), false);
    // Inherited from the control and the entity.
    ExpectClean("b:SetRect(0, 0, 10, 10) b:SetXY(50, 60)");
    // The rectangle lies around the button's position: 10 by 10 at (50, 60) spans 45 to 55 across
    // and 55 to 65 down. (55, 65) is its corner, and the border counts as inside.
    EXPECT_EQ(luabind::object_cast<bool>(Value("b:TestPoint(55, 65)")), true);

    // The name alone keeps the object set with an earlier name.
    ExpectClean(R"(
        heard = ''
        obj = {A = function(self) heard = heard .. 'A' end, B = function(self) heard = heard .. 'B' end,
               Out = function(self) heard = heard .. 'O' end}
        b:SetEventHandlerOnEnter('A', obj)
        b:SetEventHandlerOnEnter('B')
        b:SetEventHandlerOnLeave('Out', obj)
    )");
    // A second enter handler replaces the first instead of joining it, so entering adds "B" and
    // not "AB"; leaving then adds "O".
    b->OnMouseOver(true);
    b->OnMouseOver(false);
    EXPECT_EQ(luabind::object_cast<std::string>(Value("heard")), "BO");
    EXPECT_EQ(luabind::object_cast<bool>(Value("b:IsMouseOver()")), false);
    // A false object means a plain function.
    ExpectClean("function Plain() heard = 'plain' end b:SetEventHandlerOnEnter('Plain', false)");
    // The pointer left above, so this is a new entry and the handler runs. Plain assigns to heard
    // instead of appending, hence "plain" and not "BOplain".
    b->OnMouseOver(true);
    EXPECT_EQ(luabind::object_cast<std::string>(Value("heard")), "plain");
}

TEST_F(ButtonEntityScriptTest, AHandleToADeletedButtonIsAScriptError) {
    ExpectClean("b = CreateButton('Up', 'Over', 'Down', 'b', nil)");
    // The global b keeps its handle, so the script is left with a reference to a button that the
    // two updates delete.
    Button("b")->Destroy();
    manager_->Update(0);
    manager_->Update(0);
    // pcall catches the error inside the script, so nothing is logged and ExpectClean still holds.
    // The error value goes through tostring so that the cast to std::string below works whatever
    // its type.
    ExpectClean("ok, message = pcall(function() b:SetPressed(true) end) message = tostring(message)");
    EXPECT_EQ(luabind::object_cast<bool>(luabind::globals(L)["ok"]), false);
    const std::string message = luabind::object_cast<std::string>(luabind::globals(L)["message"]);
    EXPECT_NE(message.find("no longer exists"), std::string::npos) << message;
}

} // namespace
