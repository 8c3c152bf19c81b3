#include "AppSandbox.h"

#include "application/GameApplication.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every class and function the linked engine registers is there for the game's scripts once
// the application has started, the instance globals among them.
TEST(ScriptNamesTest, StartedGameSeesEveryRegisteredName) {
    apptest::AppSandbox sandbox;
    sandbox.display.SetModes({{1024, 768}});
    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    lua_State* L = PelorinEngine::GetScriptManager().GetState();
    for (const char* name :
         {"Timer", "CEntity", "CAutoRegisterEntity", "CreateAutoRegisterEntity", "CRenderClipper",
          "ScreentController", "CGameManager", "Engine", "GameApp", "GetEngine", "GetGameApp", "GetGameManager",
          "DoString", "Log", "LogInt", "LogFloat", "LoadScriptFromArch", "PackString", "GTimerDoString",
          "GTimerPause", "GTimerContinue", "GTimerPaused", "GTimerClear", "IsDebugMode", "IsSurveyBuild",
          "IsBuildForCustomerMode", "IsMacOSX", "SCR_W", "SCR_H", "GM", "APP"})
        EXPECT_NE(luabind::type(luabind::globals(L)[name]), LUA_TNIL) << name;
    app.reset();
}

} // namespace
