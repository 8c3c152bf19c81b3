// pelorin-pack <source folder> <output.pak> <archives.cfg>
// Packs every file below the source folder, encrypted with the settings file's
// DataPackPassword. Entry names start with the folder's own name ("Data/Textures/a.png"
// for the folder "Data"), so they match the names the game loads beside the executable.
#include "host/zip/ArchiveSettings.h"
#include "host/zip/ZipReader.h"
#include "host/zip/ZipWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "pelorin-pack: %s\n", message.c_str());
    return 1;
}

bool ReadWhole(const fs::path& path, std::vector<char>& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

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
        return Fail(settings + ": DataPackPassword is missing");

    std::error_code ec;
    if (!fs::is_directory(source, ec))
        return Fail(source.string() + ": not a folder");
    const fs::path root = fs::weakly_canonical(fs::absolute(source), ec);
    if (ec || root.filename().empty())
        return Fail(source.string() + ": can't resolve the folder");
    const std::string prefix = root.filename().string() + "/";

    // An earlier pack written into the folder itself is not packed again.
    const fs::path target = fs::weakly_canonical(fs::absolute(output), ec);
    std::vector<std::string> names;
    fs::recursive_directory_iterator it(root, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) && it->path() != target)
            names.push_back(prefix + it->path().lexically_relative(root).generic_string());
    }
    if (ec)
        return Fail(source.string() + ": can't list the folder: " + ec.message());
    std::sort(names.begin(), names.end());

    host::ZipWriter writer(output);
    if (!writer.IsOpen())
        return Fail(writer.Error());
    uint64_t plainBytes = 0;
    std::vector<char> data;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::printf("Packing %zu/%zu: %s\n", i + 1, names.size(), name.c_str());
        std::fflush(stdout);
        const fs::path file = root.parent_path() / name;
        if (fs::file_size(file, ec) > host::ZipReader::kMaxEntrySize && !ec)
            return Fail(name + ": larger than " + std::to_string(host::ZipReader::kMaxEntrySize) + " bytes");
        if (!ReadWhole(file, data))
            return Fail("can't read " + file.string());
        if (!writer.Add(name, data.data(), data.size(), *password))
            return Fail(writer.Error());
        plainBytes += data.size();
    }
    if (!writer.Commit())
        return Fail(writer.Error());
    std::printf("Packed %zu files, %llu bytes into %s (%llu bytes)\n", names.size(),
                static_cast<unsigned long long>(plainBytes), output.c_str(),
                static_cast<unsigned long long>(writer.Size()));
    return 0;
}
