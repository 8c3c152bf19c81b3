// The animation functions of a started game: resource animations by name, which scripts only
// borrow, and script-made animations, which the engine frees when it ends.

#include "RunningGame.h"

#include "EntityManager/Entity/Animation/ScriptAnimations.h"
#include "platform/pgeAnimation.h"
#include "platform/pgeResourceManager.h"

#include <gtest/gtest.h>

using namespace apptest;

namespace {

using AnimationFunctionsTest = RunningGame;

// A declared resource is lent as the manager's own pointer, so a script's delete must leave it
// usable by everyone else who asks for the name.
TEST_F(AnimationFunctionsTest, GetAnimationLendsTheDeclaredResourceAndScriptsCannotFreeIt) {
    pgeAnimation* cursor = app->GetResourceManager()->GetAnimation("CursorActive");
    ASSERT_NE(cursor, nullptr);
    // The frame count is read before the delete so that it can be compared with the animation
    // afterwards. An undeclared name gives nil rather than a script error.
    RunLua("GA = GetAnimation('CursorActive')\n"
           "GA_FRAMES = GA:GetFrames()\n"
           "DeleteAnimation(GA)\n"
           "GA_MISSING = GetAnimation('NoSuchAnimation') == nil");
    ASSERT_FALSE(IsNilGlobal("GA"));
    EXPECT_EQ(luabind::object_cast<pgeAnimation*>(Global("GA")), cursor);
    EXPECT_EQ(GlobalAs<int>("GA_FRAMES"), std::optional<int>(cursor->GetFrames()));
    EXPECT_EQ(GlobalAs<bool>("GA_MISSING"), std::optional<bool>(true));
    EXPECT_EQ(CountEntries(Log(), "Warning: DeleteAnimation: refused, the animation was not made by a script (or is "
                                  "freed already)"),
              1u)
        << Log();
    // Still the manager's, and alive.
    EXPECT_EQ(app->GetResourceManager()->GetAnimation("CursorActive"), cursor);
    EXPECT_EQ(cursor->GetFrames(), *GlobalAs<int>("GA_FRAMES"));
    EXPECT_EQ(Count(Log(), "Error: "), 0u) << Log();
    // The global drops its borrowed pointer while the manager still holds the animation.
    RunLua("GA = nil");
}

TEST_F(AnimationFunctionsTest, TheEngineFreesWhatScriptsLeftBehind) {
    const size_t before = PelorinEngine::ScriptAnimationCount();
    RunLua("LEFT = CreateAnimation('Data/Textures/Cursors/Hand.png', 0, 0, 8, 8, 2, 10)\n"
           "CloneAnimation(LEFT)");
    // Two more: the created animation and its clone. The clone's result is thrown away, yet it
    // still counts.
    EXPECT_EQ(PelorinEngine::ScriptAnimationCount(), before + 2);
    app.reset();
    // Zero, not the earlier count: the shutdown empties the whole list, even though LEFT still
    // refers to its animation.
    EXPECT_EQ(PelorinEngine::ScriptAnimationCount(), 0u);
    RunLua("LEFT = nil");
}

} // namespace
