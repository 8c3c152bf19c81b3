// pelorin-videoenc <output folder>
// Draws the sample game's video clips and writes them as Ogg Theora files into the folder.
// The clips are the same on every run; the sample's copies live in sample/Data/Video.
#include "tools/videoenc/SceneClips.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pelorin-videoenc <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const videoenc::SceneClip& clip : videoenc::SampleClips()) {
        const std::string path = (folder / clip.file).string();
        if (!videoenc::WriteScene(path, clip)) {
            std::fprintf(stderr, "pelorin-videoenc: can't write %s\n", path.c_str());
            return 1;
        }
        std::printf("Wrote %s: %d x %d, %d frames at %d fps, %llu bytes\n", path.c_str(), clip.spec.width,
                    clip.spec.height, clip.spec.frames, clip.spec.fpsNumerator,
                    static_cast<unsigned long long>(std::filesystem::file_size(path, ec)));
    }
    return 0;
}
