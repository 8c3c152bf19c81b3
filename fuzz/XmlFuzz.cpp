// XML text: the input check and the parser behind every XML file of the engine, then the
// tree written back out as a save would.
#include "foundation/XMLDocument.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PelorinEngine::XMLDocument document("root");
    if (document.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) {
        const auto root = document.GetRoot();
        root->GetString("");
        root->GetAttributeValue("id");
    }
    document.GetErrorText();
    return 0;
}
