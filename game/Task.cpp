/*
 * Tracks the objects of one task in two sets: names still to find and names whose find animation
 * is running. AddObject fills the first, OnObjectFound moves a name to the second and
 * OnFindAnimationEnded drops it there. With A and B added, finding A makes the two counts 1 and 1,
 * and the end of its animation makes them 1 and 0. The caption keys are checked once, at
 * construction, and a bad one only prints a line.
 */
#include "game/Task.h"

#include "EntityManager/Entity/Console/Console.h"
#include "foundation/LogWriter.h"
#include "foundation/StringTable.h"

namespace PelorinEngine {
namespace {

// The console needs an entity manager; without one the line still reaches the log, as the
// console's own print would write it.
void PrintLine(const std::string& line) {
    if (CConsole* console = GetConsole())
        console->Print(line);
    else
        CLogWriter::GetInstance().Info(line);
}

} // namespace

CTask::CTask(const std::string& singularKey) : CTask(singularKey, std::string(), false) {}

CTask::CTask(const std::string& singularKey, const std::string& pluralKey) : CTask(singularKey, pluralKey, false) {}

CTask::CTask(const std::string& singularKey, const std::string& pluralKey, bool activeObjectTask)
    : singularKey_(singularKey), pluralKey_(pluralKey), activeObjectTask_(activeObjectTask) {
    ValidateLocalizationKey(singularKey_);
    ValidateLocalizationKey(pluralKey_);
}

void CTask::ValidateLocalizationKey(const std::string& key) {
    // The one-key constructor passes an empty plural key through here, which must not be reported
    // as missing.
    if (key.empty())
        return;
    const CStringTable& strings = CStringTable::GetInstance();
    if (!strings.HasString(key))
        PrintLine("ERROR: std::string \"" + key + "\" was not found in localization");
    else if (strings.GetString(key).empty())
        PrintLine("WARNING: std::string \"" + key + "\" has empty localization");
}

// A set, so adding the same name twice counts once.
void CTask::AddObject(const std::string& name) { toFind_.insert(name); }

bool CTask::HasObject(const std::string& name) const { return toFind_.count(name) != 0; }

void CTask::OnObjectFound(const std::string& name) {
    // Erasing an absent name does nothing, so a repeated find leaves this count alone.
    toFind_.erase(name);
    findAnimationPlaying_.insert(name);
}

void CTask::OnFindAnimationEnded(const std::string& name) { findAnimationPlaying_.erase(name); }

unsigned CTask::GetNumberOfObjects() const { return static_cast<unsigned>(toFind_.size()); }

unsigned CTask::GetNumberOfObjectsWithFindAnimationPlaying() const {
    return static_cast<unsigned>(findAnimationPlaying_.size());
}

} // namespace PelorinEngine
