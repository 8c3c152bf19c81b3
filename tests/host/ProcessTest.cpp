// The running executable's folder, the one answer the resource files, the script archive's
// settings and the path helpers build on.
#include "host/desktop/Process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Process, ExecutableFolderIsTheProgramsFolderWithItsSeparator) {
    const std::string expected = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
    EXPECT_EQ(host::ExecutableFolder("unused"), expected);
    EXPECT_EQ(host::ExecutableFolder(""), expected);
}

} // namespace
