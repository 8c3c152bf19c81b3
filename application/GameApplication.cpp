/*
 * Prepares the application for this one game before the engine starts. The constructor runs the
 * constants script, reads the edition from the Lua globals, and from that picks the save folder
 * and title; Init then passes the built-in resource script to GameApp. The edition therefore
 * depends on the script having run first.
 */
#include "application/GameApplication.h"

#include "application/BuildKind.h"
#include "application/BuiltInResourceScript.h"
#include "foundation/SaveFolder.h"
#include "foundation/TextConvert.h"
#include "script/ScriptManager.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace {

using PelorinEngine::kCustomerBuild;
using PelorinEngine::kSurveyBuild;

// Survey and beta builds keep their players apart from the customer build's.
std::string SubFolder(bool collectors) {
    // Tested first, so a survey build uses this folder whichever edition it is and whatever
    // kCustomerBuild says.
    if (kSurveyBuild)
        return "Pelorin\\Wyldmere_Grimhallow_Survey\\";
    if (kCustomerBuild)
        return collectors ? "Pelorin\\Wyldmere_Grimhallow_CE\\" : "Pelorin\\Wyldmere_Grimhallow\\";
    return collectors ? "Pelorin\\Wyldmere_Grimhallow_CE_Beta\\" : "Pelorin\\Wyldmere_Grimhallow_Beta\\";
}

} // namespace

std::string GameApplication::BuildDateText(const char* compilerDate) {
    static const char* const kShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const kLong[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    char month[4] = {};
    int day = 0, year = 0;
    // "Dec 16 2026" yields Dec, 16 and 2026. The %d skips any run of spaces, so a padded "Jan  5
    // 2026" becomes "5 January 2026". Text without all three parts is returned unchanged.
    if (std::sscanf(compilerDate, "%3s %d %d", month, &day, &year) != 3)
        return compilerDate;
    for (int i = 0; i < 12; ++i)
        if (std::strcmp(month, kShort[i]) == 0)
            return std::to_string(day) + " " + kLong[i] + " " + std::to_string(year);
    return compilerDate;
}

GameApplication::GameApplication() {
    iconId_ = 101;
    version_ = PelorinEngine::Utf8ToWide(BuildDateText(__DATE__));
    cursorResourceIds_ = {
        {"CursorGlass", 106},   {"CursorLeft", 103},     {"CursorRight", 107},
        {"CursorUp", 110},      {"CursorDown", 102},     {"CursorRightUp", 109},
        {"CursorRightDown", 108}, {"CursorLeftUp", 105}, {"CursorLeftDown", 104},
    };
    // Has to come before the edition is read: a global not yet set reads as nil, which would
    // select the standard folder and title.
    PelorinEngine::GetScriptManager().DoFile("Data/Scripts/General/Const.lua");
    const bool collectors = IsCollectorsEdition();
    userDataFolder_ = PelorinEngine::FindSaveFolder(SubFolder(collectors), ".");
    title_ = collectors ? u"Wyldmere: Grimhallow Collector's Edition" : u"Wyldmere: Grimhallow";
}

bool GameApplication::Init() {
    // Set before the base Init, which parses this text while it runs.
    builtInResourceScript_ = PelorinEngine::BuiltInResourceScript();
    return GameApp::Init();
}

bool GameApplication::IsCollectorsEdition() {
    // Read raw: a script's metatable on the globals has no say here.
    lua_State* L = PelorinEngine::GetScriptManager().GetState();
    lua_pushglobaltable(L);
    lua_pushliteral(L, "COLLECTORS_EDITION");
    // The key on the stack is replaced by its value, so two entries remain, the globals table and
    // the value, and the pop below removes both. By Lua's rules 0 and "" count as true; an unset
    // constant gives false.
    lua_rawget(L, -2);
    const bool collectors = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return collectors;
}
