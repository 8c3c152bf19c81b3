/*
 * Drives the frame and render callbacks the application registered with the platform, and has an
 * entity and the application's own hooks write to one shared journal, whose order shows who runs
 * first. Destroying the application then leaves the shutdown order in the log.
 */
#include "AppSandbox.h"

#include "EntityManager/Entity.h"
#include "EntityManager/EntityManager.h"
#include "application/GameApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace apptest;

namespace {

using Journal = std::vector<std::string>;

class Recorder : public PelorinEngine::CEntity {
public:
    explicit Recorder(Journal& journal) : journal_(journal) {}
    void Update(float) override { journal_.push_back("entity update"); }
    void Render() override { journal_.push_back("entity render"); }

private:
    // Refers to the application's member, which is destroyed before the GameApplication base, so
    // nothing here may write to it during teardown.
    Journal& journal_;
};

class RecordingApp : public GameApplication {
public:
    bool OnFrame(float dt) override {
        journal.push_back("app frame");
        return GameApplication::OnFrame(dt);
    }
    bool OnRender() override {
        journal.push_back("app render");
        return GameApplication::OnRender();
    }
    Journal journal;
};

TEST(EngineEntityManager, FramesRunTheManagerBeforeTheAppHooksAndShutdownCountsLiveEntities) {
    AppSandbox sandbox;
    sandbox.display.SetModes({{1024, 768}});
    sandbox.WriteWorkingCfg("[SYSTEM]\nWindowed=1\n");
    auto app = std::make_unique<RecordingApp>();
    ASSERT_TRUE(app->Init());
    PelorinEngine::EntityManager* manager = app->GetEntityManager();
    ASSERT_NE(manager, nullptr);
    manager->Create<Recorder>(app->journal);

    const pgeCallback frame = app->GetPge()->System_GetStateFunc(PGE_FRAMEFUNC);
    const pgeCallback render = app->GetPge()->System_GetStateFunc(PGE_RENDERFUNC);
    app->journal.clear();
    for (int i = 0; i < 2; ++i) {
        frame();
        render();
    }
    // The new entity misses the first frame's update but is already drawn in that pass; from the
    // second frame its update comes before the application's hook.
    EXPECT_EQ(app->journal, (Journal{"app frame", "entity render", "app render", "entity update", "app frame",
                                     "entity render", "app render"}));

    app.reset();
    // Read only after the reset, since destroying the application writes these lines.
    const std::string log = sandbox.Log();
    EXPECT_EQ(FirstOutOfOrder(log, {"Info: EntityManager is destroyed: 0\n", "Info: Graphic engine is shutdown."}), "")
        << log;
}

} // namespace
