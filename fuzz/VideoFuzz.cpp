// Theora videos: a clip made as the video entity makes it, its frames taken one after the
// other on the caller's thread, then a seek back into it.
#include "support/FuzzSupport.h"
#include "host/video/TheoraFileDataSource.h"
#include "host/video/TheoraVideoClip.h"
#include "host/video/TheoraVideoManager.h"

#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No workers: every frame decodes inside the calls below, the same way each run.
    static host::TheoraVideoManager manager(0);
    const fuzzsupport::MemoryFile file(data, size);
    std::string error;
    std::shared_ptr<host::TheoraVideoClip> clip = manager.CreateClip(
        std::make_unique<host::TheoraFileDataSource>(file.Path()), host::TheoraOutputMode::BGRX, 4, false, &error);
    if (!clip)
        return 0;
    clip->Play();
    for (int i = 0; i < 64 && !clip->IsDone(); ++i) {
        if (clip->NextFrame())
            clip->PopFrame();
        clip->Update(0.125f);
    }
    clip->Seek(clip->Duration() / 2);
    for (int i = 0; i < 4 && !clip->IsDone(); ++i) {
        if (clip->NextFrame())
            clip->PopFrame();
        clip->Update(0.125f);
    }
    manager.DestroyClip(clip);
    return 0;
}
