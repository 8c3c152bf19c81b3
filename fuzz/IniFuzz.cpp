// Settings files: the lookup over any text, and a write into it that must read back.
#include "support/FuzzSupport.h"
#include "host/ini/IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(24);
    const std::string text = input.ConsumeRemainingBytesAsString();

    host::IniFile::Find(text, section, key);
    host::IniFile::Find(text, "ARCHIVES", "DataPackPassword");

    const std::filesystem::path path = fuzzsupport::ScratchFolder() / "settings.ini";
    fuzzsupport::WriteFile(path, text.data(), text.size());
    // Whatever the file held before, a value written is the value read.
    if (host::IniFile::Write(path.string(), section, key, value) &&
        host::IniFile::Read(path.string(), section, key) != value)
        std::abort();
    return 0;
}
