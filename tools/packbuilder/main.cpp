// pelorin-pack <source folder> <output.pak> <archives.cfg>
// Packs every file below the source folder, encrypted with the settings file's
// DataPackPassword. Entry names start with the folder's own name ("Data/Textures/a.png"
// for the folder "Data"), so they match the names the game loads beside the executable.
#include "host/zip/ArchiveSettings.h"
#include "host/zip/ZipReader.h"
#include "host/zip/ZipWriter.h"
#include "tools/common/FolderFiles.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kTool[] = "pelorin-pack";

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pelorin-pack <source folder> <output.pak> <archives.cfg>\n");
        return 2;
    }
    const fs::path source = argv[1];
    const std::string output = argv[2];
    const std::string settings = argv[3];

    const std::optional<std::string> password = host::ReadDataPackPasswordFile(settings);
    if (!password)
        return tools::Fail(kTool, settings + ": DataPackPassword is missing");

    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(source), ec);
    if (ec || root.filename().empty())
        return tools::Fail(kTool, source.string() + ": can't resolve the folder");
    // An earlier pack written into the folder itself is not packed again.
    std::vector<std::string> files;
    std::string error;
    if (!tools::ListFiles(root, output, files, error))
        return tools::Fail(kTool, error);
    const std::string prefix = root.filename().string() + "/";

    host::ZipWriter writer(output);
    if (!writer.IsOpen())
        return tools::Fail(kTool, writer.Error());
    uint64_t plainBytes = 0;
    std::string data;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = prefix + files[i];
        std::printf("Packing %zu/%zu: %s\n", i + 1, files.size(), name.c_str());
        std::fflush(stdout);
        const fs::path file = root / files[i];
        if (fs::file_size(file, ec) > host::ZipReader::kMaxEntrySize && !ec)
            return tools::Fail(kTool, name + ": larger than " + std::to_string(host::ZipReader::kMaxEntrySize) + " bytes");
        if (!tools::ReadWhole(file, data))
            return tools::Fail(kTool, "can't read " + file.string());
        if (!writer.Add(name, data.data(), data.size(), *password))
            return tools::Fail(kTool, writer.Error());
        plainBytes += data.size();
    }
    if (!writer.Commit())
        return tools::Fail(kTool, writer.Error());
    std::printf("Packed %zu files, %llu bytes into %s (%llu bytes)\n", files.size(),
                static_cast<unsigned long long>(plainBytes), output.c_str(),
                static_cast<unsigned long long>(writer.Size()));
    return 0;
}
