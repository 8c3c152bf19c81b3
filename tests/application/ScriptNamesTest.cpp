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
          "IsBuildForCustomerMode", "IsMacOSX", "SCR_W", "SCR_H", "GM", "APP",
          // Animated scenes and the first controls.
          "spr", "Animation", "CAnimation", "CreateAnimationByTextureName", "SetSpriteColor", "GetSpriteColorStr",
          "CloneAnimation", "CompositionElement", "CreateCompositionElement", "CompositionSequence",
          "CreateCompositionSequence", "AnimationEffector", "AutoRegAnimationEffector", "CreateAnimationEffector",
          "CParticleSystemEntity", "CreateParticleSystemEntity", "RefCounter", "GUIControl", "CTextEntity",
          "CreateTextEntity", "CreateTextEntityWOLocalization",
          // Screens.
          "ScreenEntity", "ButtonListener", "ListboxListener", "CScreenEx", "CreateScreen",
          // Game screens, their objects and tasks.
          "CGameScreen", "CScriptedGameScreen", "CreateScriptedScreen", "CGameObject", "IsIntersect", "CTask"})
        EXPECT_NE(luabind::type(luabind::globals(L)[name]), LUA_TNIL) << name;
    app.reset();
}

// The global script module's names, each of the kind scripts use it as: the ten classes
// (luabind classes are userdata), and the functions. The names for kinds of a later stage are
// nil until those kinds exist.
TEST(ScriptNamesTest, TheGlobalModuleRegistersItsClassesAndFunctions) {
    apptest::AppSandbox sandbox;
    sandbox.display.SetModes({{1024, 768}});
    auto app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Init());
    lua_State* L = PelorinEngine::GetScriptManager().GetState();
    const auto type = [L](const char* name) { return luabind::type(luabind::globals(L)[name]); };

    for (const char* name : {"ToolInfo", "pgeParticleSystem", "pgeParticleSystemInfo", "CGameManager", "Rect", "Vector",
                             "Engine", "vector_players", "vector_tool_info", "vector_string"})
        EXPECT_EQ(type(name), LUA_TUSERDATA) << name;
    for (const char* name :
         {"DoString", "LoadScriptFromArch", "PackString", "GTimerDoString", "GTimerPause", "GTimerContinue",
          "GTimerPaused", "GTimerClear", "IsDebugMode", "IsSurveyBuild", "IsBuildForCustomerMode", "IsMacOSX", "Log",
          "LogInt", "LogFloat", "GetEngine", "GetGameManager", "GetDeviceWidth", "GetDeviceHeight", "GetMousePos",
          "Input_GetKeyState", "GetRandomFloat", "SetFocusTo", "ReleaseFocus", "fix_angle", "PlaySound", "PlayMusic",
          "StopMusic", "LoadSound", "LoadVoice", "LoadMusic", "RemoveSound", "SetMusicFadeRate", "SetMusicTrackVolume",
          "GetCurrentMusicTrackName", "GetCurrentMusicTrackDuration", "GetCurrentMusicTrackPosition",
          "SetCurrentMusicTrackPosition", "GetString", "HasString", "ExplodeString", "IsFileExists", "ExtractFilePath",
          "ExtractFileName", "ExtractFileExtention", "ParseDirectory", "ParseToolsDirectory", "SetFontSettings",
          "PreCacheTexture", "PreCacheDirectory", "PreCacheFont", "CreateAnimation", "DeleteAnimation", "GetAnimation",
          "ApplyAlphaMap", "MakePositionKeysBySpline", "Timer", "TimerDoString"})
        EXPECT_EQ(type(name), LUA_TFUNCTION) << name;
    app.reset();
}

} // namespace
