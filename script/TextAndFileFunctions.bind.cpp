// The global script module's text and file functions, and the text list they return.

#include "foundation/PathHelpers.h"
#include "foundation/StringHelpers.h"
#include "foundation/StringTable.h"
#include "script/ScriptIndex.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace PelorinEngine {
namespace {

using TextList = std::vector<std::string>;

// Indexes count from 0 and must be below the size; anything else is a script error.
size_t CheckedIndex(const TextList& list, double index) { return CheckedScriptIndex(index, list.size()); }

void PushBack(TextList& list, const std::string& text) { list.push_back(text); }
// Returns a copy, so the script's string does not depend on the list afterwards. The check throws
// before the element is read; on an empty list every index is an error.
std::string Get(const TextList& list, double index) { return list[CheckedIndex(list, index)]; }
int Size(const TextList& list) { return static_cast<int>(list.size()); }
void Clear(TextList& list) { list.clear(); }
// Later elements move down one place: erasing 1 from a, b, c leaves c at index 1, so a script that
// erases while looping should count downwards.
void Erase(TextList& list, double index) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(list, index))); }

std::string GetString(const std::string& key) { return CStringTable::GetInstance().GetString(key); }

bool HasString(const std::string& key) { return CStringTable::GetInstance().HasString(key); }

void RegisterTextAndFileFunctions() {
    using luabind::def;
    // GetState runs pending registrations itself, but this function is called from such a run,
    // whose batch has already left the queue, so it is not entered again. The module has no name,
    // which makes these plain globals in Lua.
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<TextList>("vector_string")
            .def(luabind::constructor<>())
            .def("push_back", &PushBack)
            .def("get", &Get)
            .def("size", &Size)
            .def("clear", &Clear)
            .def("erase", &Erase),
        def("GetString", &GetString),
        def("HasString", &HasString),
        def("ExplodeString", &ExplodeString),
        def("IsFileExists", &IsFileExistsOrFalse),
        def("ExtractFilePath", &ExtractFilePath),
        def("ExtractFileName", &ExtractFileName),
        def("ExtractFileExtention", &ExtractFileExtention),
        def("ParseDirectory", &ParseDirectoryOrEmpty)
    ];
}

// The initialiser is there for its side effect: it queues the function before any script runs.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterTextAndFileFunctions);

} // namespace
} // namespace PelorinEngine
