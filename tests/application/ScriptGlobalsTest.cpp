#include "AppSandbox.h"

#include "application/GameApplication.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Scripts may rely on the design size from their very first line.
TEST(ScriptGlobalsTest, ConstructionSetsDesignSize) {
    apptest::AppSandbox sandbox;
    sandbox.display.SetModes({{1024, 768}});
    auto app = std::make_unique<GameApplication>();
    lua_State* L = PelorinEngine::GetScriptManager().GetState();
    EXPECT_EQ(luabind::object_cast<float>(luabind::globals(L)["SCR_W"]), 1024.0f);
    EXPECT_EQ(luabind::object_cast<float>(luabind::globals(L)["SCR_H"]), 768.0f);
    app.reset();
}

} // namespace
