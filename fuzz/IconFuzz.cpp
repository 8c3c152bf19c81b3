// Window icons: the picture file read and decoded as textures are, then put on a window
// opened once on SDL's offscreen driver.
#include "support/FuzzSupport.h"
#include "host/window/DisplaySource.h"
#include "host/window/Window.h"

#include <cstdlib>

// The image library asks malloc for whatever some damaged headers imply and copes when it
// gets null, as it does outside the sanitizer.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static host::Window* const window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        static host::Window opened;
        if (!host::EnsureVideo() || !opened.Create("IconFuzz", 64, 64, false))
            std::abort();
        return &opened;
    }();
    const fuzzsupport::MemoryFile file(data, size);
    // Refused or taken, the window stays usable and a refusal names the file.
    if (!window->SetIconFromFile(file.Path()) && window->Error().find(file.Path()) == std::string::npos)
        std::abort();
    return 0;
}
