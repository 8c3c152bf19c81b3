/*
 * Set and Unset record a variable's present value through Save before changing it, and the
 * destructor plays the records back, so the changes last as long as the object.
 */
#pragma once
// Environment variables set or removed for one test and put back as they were afterwards.

#include <stdlib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class EnvironmentOverride {
public:
    EnvironmentOverride() = default;
    ~EnvironmentOverride() {
        // Newest first, for names changed twice: from A=1, setting 2 and then 3 saves 1 and 2, and
        // the backward walk ends on 1.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

    void Set(const std::string& name, const std::string& value) {
        Save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name) {
        Save(name);
        unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name) {
        const char* old = getenv(name.c_str());
        // The value is copied because later changes may invalidate getenv's pointer; nullopt marks
        // a variable that was not set, as opposed to an empty one.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace testsupport
