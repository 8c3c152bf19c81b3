/*
 * Checks that window calls which fail return false and leave a reason in Error, first on a window
 * that was never created, then on an open one given unusable icon files.
 */
#include "host/window/Window.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A window call that fails says why, the way Create does.
TEST(WindowErrors, RefusedCallsSayWhy) {
    host::Window closed;
    EXPECT_FALSE(closed.SetMode(640, 480, false));
    EXPECT_FALSE(closed.Error().empty());
    EXPECT_FALSE(closed.SetIconFromFile("icon.png"));
    EXPECT_FALSE(closed.Error().empty());

    testsupport::TempDir dir;
    const std::string notAnImage = dir / "icon.png";
    testsupport::WriteFile(notAnImage, "plain text, no picture");
    host::Window window;
    ASSERT_TRUE(window.Create("WindowErrors", 320, 240, false)) << window.Error();
    // Two different failures: a file that exists but holds no image, and one that is not there.
    // Either way the message has to contain the path.
    for (const std::string& path : {notAnImage, dir / "missing.png"}) {
        EXPECT_FALSE(window.SetIconFromFile(path)) << path;
        EXPECT_NE(window.Error().find(path), std::string::npos) << window.Error();
    }
    // The refused icons must leave the window usable, so a valid mode change still succeeds.
    EXPECT_TRUE(window.SetMode(400, 300, false)) << window.Error();
}

} // namespace
