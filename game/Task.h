#pragma once
// One line of a level's task list: the string-table keys of its caption and the names of the
// objects still to be found for it. A plain value: the level and the scripts keep copies.

#include <string>
#include <unordered_set>

namespace PelorinEngine {

class CTask {
public:
    // Each key argument is checked with ValidateLocalizationKey, in argument order; the task
    // is made whatever the check finds.
    explicit CTask(const std::string& singularKey);
    CTask(const std::string& singularKey, const std::string& pluralKey);
    CTask(const std::string& singularKey, const std::string& pluralKey, bool activeObjectTask);

    // Prints a console line when the string table lacks the key or holds an empty text for
    // it, so a missing caption shows up while the level is written. An empty key passes.
    static void ValidateLocalizationKey(const std::string& key);

    void AddObject(const std::string& name);
    bool HasObject(const std::string& name) const;
    // The name leaves the names to find and waits for its flight to the panel to end; a
    // name that was not to be found is taken as well.
    void OnObjectFound(const std::string& name);
    // The found object's flight has ended.
    void OnFindAnimationEnded(const std::string& name);

    // The keys, not the texts: the panel script looks the texts up.
    const std::string& GetTextSingular() const { return singularKey_; }
    const std::string& GetTextPlural() const { return pluralKey_; }
    // A flag for the scripts; the engine does not read it.
    bool IsActiveObjectTask() const { return activeObjectTask_; }
    void SetActiveObjectTask(bool flag) { activeObjectTask_ = flag; }
    unsigned GetNumberOfObjects() const;
    const std::unordered_set<std::string>& GetObjectsToFind() const { return toFind_; }
    unsigned GetNumberOfObjectsWithFindAnimationPlaying() const;

private:
    std::string singularKey_;
    std::string pluralKey_;
    std::unordered_set<std::string> toFind_;
    std::unordered_set<std::string> findAnimationPlaying_;
    bool activeObjectTask_ = false;
};

} // namespace PelorinEngine
