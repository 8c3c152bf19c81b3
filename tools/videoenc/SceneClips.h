#pragma once
// The sample game's video clips: what each is called, how it is encoded and how its frames
// are drawn.

#include "tools/theora/TheoraClipWriter.h"
#include "tools/videoenc/Picture.h"

#include <string>
#include <vector>

namespace videoenc {

struct SceneClip {
    const char* file;
    tools::ClipSpec spec;  // its pixel source is unused: frames come from `draw`
    void (*draw)(int frame, Picture& out);
};

std::vector<SceneClip> SampleClips();
// Draws and encodes every frame of the clip; false when the file could not be written.
bool WriteScene(const std::string& path, const SceneClip& clip);

} // namespace videoenc
