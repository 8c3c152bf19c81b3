// Resource scripts: the text parsed into the manager's lists as the game's own script is,
// then the objects of resource group 1 made as the game makes them at start-up.
#include "support/FuzzPlatform.h"
#include "support/FuzzSupport.h"
#include "platform/ResourceFiles.h"
#include "platform/pgeResourceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool opened = [] {
        // Includes and resource files are looked for in an empty folder.
        ResourceFiles::SetAppFolderForTests(fuzzsupport::ScratchFolder().string());
        return fuzzsupport::OpenPlatform() != nullptr;
    }();
    (void)opened;
    if (size == 0)
        return 0;
    pgeResourceManager manager(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
    manager.PrecacheGroupOne();
    return 0;
}
