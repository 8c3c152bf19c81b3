#include "application/GameApplication.h"

#include "foundation/SaveFolder.h"
#include "foundation/TextConvert.h"

#include <cstdio>
#include <cstring>

namespace {

// This is a customer build; survey and beta builds use other folders.
constexpr bool kSurveyBuild = false;
constexpr bool kCustomerBuild = true;

std::string SubFolder(bool collectors) {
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
    // The edition comes from the game scripts once they run; until then the standard one.
    const bool collectors = false;
    userDataFolder_ = PelorinEngine::FindSaveFolder(SubFolder(collectors), ".");
    title_ = collectors ? u"Wyldmere: Grimhallow Collector's Edition" : u"Wyldmere: Grimhallow";
}
