// The folder the install step lays out: the game as it ships, and nothing of the build.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kShipped = PELORIN_SHIPPED_GAME_DIR;
const fs::path kSample = PELORIN_SAMPLE_DIR;

// Every file below the folder, by its path relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
    std::set<std::string> files;
    if (!fs::is_directory(root))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory())
            files.insert(fs::relative(entry.path(), root).generic_string());
    return files;
}

// The section names of a 64-bit ELF file; empty when it is not one.
std::vector<std::string> SectionNames(const std::string& image) {
    std::vector<std::string> names;
    Elf64_Ehdr header;
    if (image.size() < sizeof header || image.compare(0, SELFMAG, ELFMAG) != 0 || image[EI_CLASS] != ELFCLASS64)
        return names;
    std::memcpy(&header, image.data(), sizeof header);
    const auto section = [&](std::size_t i, Elf64_Shdr& out) {
        const std::size_t at = header.e_shoff + i * sizeof(Elf64_Shdr);
        if (at + sizeof out > image.size())
            return false;
        std::memcpy(&out, image.data() + at, sizeof out);
        return true;
    };
    Elf64_Shdr strings;
    if (header.e_shstrndx >= header.e_shnum || !section(header.e_shstrndx, strings) ||
        strings.sh_offset + strings.sh_size > image.size())
        return names;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr s;
        if (!section(i, s) || s.sh_name >= strings.sh_size)
            return {};
        names.emplace_back(image.c_str() + strings.sh_offset + s.sh_name);
    }
    return names;
}

TEST(ShippedGameTest, HoldsTheExecutablePacksAndLooseFilesOnly) {
    // What ships loose comes from the sample as it is; its pictures, strings, particles and
    // scripts ship in the two packs.
    std::set<std::string> expected = {"Wyldmere", "data.pak", "Scripts.pak", "application.cfg", "archives.cfg"};
    for (const char* loose : {"Resources", "Sounds", "Data/Fonts", "Data/Video"}) {
        const std::set<std::string> files = FilesBelow(kSample / loose);
        ASSERT_FALSE(files.empty()) << kSample / loose;
        for (const std::string& file : files)
            expected.insert(std::string(loose) + "/" + file);
    }
    EXPECT_EQ(FilesBelow(kShipped), expected) << kShipped;
}

TEST(ShippedGameTest, TheExecutableCarriesNoDebugInformation) {
    const fs::path executable = kShipped / "Wyldmere";
    ASSERT_TRUE(fs::exists(executable)) << "build the shipped_game target first";
    const fs::perms perms = fs::status(executable).permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);

    const std::vector<std::string> sections = SectionNames(testsupport::ReadFile(executable));
    ASSERT_FALSE(sections.empty()) << executable << " is no ELF file";
    EXPECT_NE(std::find(sections.begin(), sections.end(), ".text"), sections.end());
    for (const std::string& name : sections) {
        EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
        EXPECT_NE(name, ".symtab");
    }
}

} // namespace
