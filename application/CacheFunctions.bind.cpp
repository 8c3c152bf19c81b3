// The global script module's font and texture caching functions, on the texture and font
// cache.

#include "foundation/PathHelpers.h"
#include "foundation/StringHelpers.h"
#include "platform/pgeFont.h"
#include "resources/ResourceManager.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>

namespace PelorinEngine {
namespace {

// Changes the font the resource manager returns for the name, and does nothing when there is none.
// The colour arrives as text, which StringToNumber converts.
void SetFontSettingsWithColor(const std::string& font, float tracking, float spacing, const std::string& color) {
    const CResourceManager::FontPointer handle = CResourceManager::GetInstance().GetFont(font);
    pgeFont* loaded = handle.Get();
    if (!loaded)
        return;
    loaded->SetTracking(tracking);
    loaded->SetSpacing(spacing);
    loaded->SetColor(StringToNumber(color));
}

// Leaving the colour out does not keep the font's present one: it is set to 0xFFFFFFFF.
void SetFontSettings(const std::string& font, float tracking, float spacing) {
    SetFontSettingsWithColor(font, tracking, spacing, "0xFFFFFFFF");
}

bool PreCacheTexture(const std::string& name) {
    return CResourceManager::GetInstance().GetTexture(name, true).Get() != 0;
}

// Every file directly in the folder; sub-folders are not entered.
void PreCacheDirectory(const std::string& folder) {
    // Each result is ignored, so a file that gives no texture does not stop the rest.
    for (const std::string& file : ParseDirectoryOrEmpty(folder))
        PreCacheTexture(file);
}

void PreCacheFont(const std::string& name) { CResourceManager::GetInstance().GetFont(name); }

void RegisterCacheFunctions() {
    using luabind::def;
    luabind::module(GetScriptManager().GetState())[
        def("SetFontSettings", &SetFontSettings),
        def("SetFontSettings", &SetFontSettingsWithColor),
        def("PreCacheTexture", &PreCacheTexture),
        def("PreCacheDirectory", &PreCacheDirectory),
        def("PreCacheFont", &PreCacheFont)
    ];
}

// Static initialisation just queues the function; the bindings are made when it is called, as it
// needs the script manager's Lua state. The constant exists for the sake of that call.
const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterCacheFunctions);

} // namespace
} // namespace PelorinEngine
