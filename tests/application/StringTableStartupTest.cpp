// Start-up loads the game's string file once the platform runs.
#include "AppSandbox.h"

#include "application/GameApplication.h"
#include "foundation/StringTable.h"
#include "platform/ResourceFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace apptest;

namespace {

TEST(StringTableStartup, InitLoadsDataStrings) {
    AppSandbox sandbox;
    sandbox.display.SetModes({{1024, 768}});
    // Lower-case on disk: the content name "Data\Strings.txt" still finds it.
    WriteFile(sandbox.WorkDir() / "data" / "strings.txt", "TITLE = \"From the file\"\nWARNING = \"Careful\"\n");
    ResourceFiles::SetAppFolderForTests(sandbox.WorkDir().string());

    auto app = std::make_unique<GameApplication>();
    const bool started = app->Init();
    ResourceFiles::SetAppFolderForTests("");
    ASSERT_TRUE(started);

    const auto& strings = PelorinEngine::CStringTable::GetInstance();
    EXPECT_EQ(strings.GetString("TITLE"), "From the file");
    EXPECT_EQ(strings.GetString("WARNING"), "Careful");
    EXPECT_EQ(strings.GetString("ERRORS"), "Error");
    app.reset();
}

} // namespace
