// The players from a script: the "PlayerProfilesManager" global, the player list and its
// bounds, a player's game state, and a player a script still holds after it was deleted.
#include "ProfilesTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace profiletest;

namespace {

// Adds nothing to the base fixture; it gives these tests their own suite name. Start() there
// returns the manager that the scripts reach through the global.
class PlayerProfilesScriptTest : public ProfilesTest {};

// The second 'Zed' is refused, so three adds give two players. GetPlayer('ZED') finds 'Zed', so
// names are looked up without regard to case. The value added to that player's game state is read
// back through the list, which shows that both ways lead to the same player. Selecting an unknown
// name answers false and raises no error.
TEST_F(PlayerProfilesScriptTest, ScriptsManageThePlayers) {
    auto manager = Start();
    Scripts().DoString(R"(
        local m = PlayerProfilesManager
        added = tostring(m:AddPlayer('Zed')) .. ' ' .. tostring(m:AddPlayer('Zed')) .. ' ' .. tostring(m:AddPlayer('amy'))
        count = m:GetProfilesCount() .. ' ' .. m:GetPlayers():size()
        first = m:GetPlayers():get(0).name
        selected = tostring(m:SetCurrPlayer('amy')) .. ' ' .. m:GetCurrPlayer().name
        missing = tostring(m:GetPlayer('nobody') == nil) .. ' ' .. tostring(m:SetCurrPlayer('nobody'))
        m:GetPlayer('ZED').gameState:AddState('found', 'key')
        found = m:GetPlayers():get(0).gameState:GetState('found'):Get(0)
        m.last_players_load_result_ = 'seen'
        saved = m:SavePlayers()
        empty = vector_players():size()
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(luabind::object_cast<std::string>(Global("added")), "true false true");
    EXPECT_EQ(luabind::object_cast<std::string>(Global("count")), "2 2");
    EXPECT_EQ(luabind::object_cast<std::string>(Global("first")), "Zed");
    EXPECT_EQ(luabind::object_cast<std::string>(Global("selected")), "true amy");
    EXPECT_EQ(luabind::object_cast<std::string>(Global("missing")), "true false");
    EXPECT_EQ(luabind::object_cast<std::string>(Global("found")), "key");
    EXPECT_TRUE(luabind::object_cast<bool>(Global("saved")));
    // A list made by the script itself starts empty and is not tied to the manager's players.
    EXPECT_EQ(luabind::object_cast<int>(Global("empty")), 0);
    // Read on the C++ side: the script's assignment has to reach the manager object and not a copy
    // of it.
    EXPECT_EQ(manager->last_players_load_result_, "seen");
}

// With one player only index 0 is valid, so 1 and -1 are the nearest bad ones, and 2^40 does not
// fit an int. Unlike a game state record, which answers empty text, this list raises an error. In
// the last case GetPlayer answers nil, and reading a field of nil is what fails.
TEST_F(PlayerProfilesScriptTest, BadCallsAreScriptErrors) {
    auto manager = Start();
    ASSERT_TRUE(manager->AddPlayer("one"));
    for (const char* bad : {"local _ = PlayerProfilesManager:GetPlayers():get(1)",
                            "local _ = PlayerProfilesManager:GetPlayers():get(-1)",
                            "local _ = PlayerProfilesManager:GetPlayers():get(2^40)",
                            "local _ = PlayerProfilesManager:GetPlayer(nil)",
                            "PlayerProfilesManager:GetPlayers():get(0).name = 'x'",
                            "local _ = PlayerProfilesManager:GetPlayer('nobody').name"}) {
        SCOPED_TRACE(bad);
        const size_t before = Errors().size();
        Scripts().DoString(bad);
        // Exactly one error each: the bad call must neither pass silently nor be reported twice.
        EXPECT_EQ(Errors().size(), before + 1);
    }
    // The refused assignment to name must also have left the player as it was.
    EXPECT_EQ(manager->GetPlayers()[0]->GetName(), "one");
}

// The script holds the player and, separately, its game state. After the deletion and a collection
// both must still work, while the count of 0 shows that the manager really let the player go.
TEST_F(PlayerProfilesScriptTest, APlayerHeldByAScriptOutlivesItsDeletion) {
    auto manager = Start();
    ASSERT_TRUE(manager->AddPlayer("gone"));
    Scripts().DoString(R"(
        held = PlayerProfilesManager:GetPlayer('gone')
        state = held.gameState
        deleted = PlayerProfilesManager:DeletePlayer('gone')
        collectgarbage()
        state:AddState('still', 'here')
        after = held.name .. ' ' .. tostring(state:HasState('still')) .. ' ' .. PlayerProfilesManager:GetProfilesCount()
    )");
    ASSERT_TRUE(Errors().empty()) << Errors()[0];
    EXPECT_EQ(luabind::object_cast<std::string>(Global("after")), "gone true 0");
}

// The global must be set back to nil when the manager is destroyed, or a script could still call
// into an object that is gone. The inner scope ends the manager while the Lua state lives on, so
// the last line can look.
TEST_F(PlayerProfilesScriptTest, TheGlobalGoesWithTheManager) {
    {
        auto manager = Start();
        EXPECT_TRUE(Global("PlayerProfilesManager").is_valid());
        EXPECT_NE(luabind::type(Global("PlayerProfilesManager")), LUA_TNIL);
    }
    EXPECT_EQ(luabind::type(Global("PlayerProfilesManager")), LUA_TNIL);
}

} // namespace
