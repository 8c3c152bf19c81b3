#pragma once
// Script text run as the game's scripts run it, for the binding suites: what it wrote to the
// log, and the globals it left.

#include "platform/PgeTestSupport.h"

#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scripttest {

class ScriptRunner {
public:
    // The log goes to a file in `dir` while the runner lives.
    explicit ScriptRunner(const pgetest::TempDir& dir) : log_(dir) {}

    // Runs the code; the log entries it wrote ("Warning: …", "Error: …").
    std::vector<std::string> Run(const std::string& code) const {
        return log_.NewEntries([&] { PelorinEngine::GetScriptManager().DoString(code); });
    }
    // Runs the code and expects it to write nothing to the log.
    void ExpectClean(const std::string& code) const {
        const std::vector<std::string> entries = Run(code);
        EXPECT_TRUE(entries.empty()) << code << "\n" << testing::PrintToString(entries);
    }
    static luabind::object Global(const char* name) {
        return luabind::globals(PelorinEngine::GetScriptManager().GetState())[name];
    }
    // The value of the expression, which must run cleanly.
    template <typename T>
    T Value(const std::string& expression) const {
        ExpectClean("r = " + expression);
        return luabind::object_cast<T>(Global("r"));
    }
    // Whether the code fails with a script error (caught, so nothing is logged).
    bool Fails(const std::string& code) const {
        ExpectClean("ok = pcall(function() " + code + " end)");
        return !luabind::object_cast<bool>(Global("ok"));
    }

private:
    pgetest::LogCapture log_;
};

} // namespace scripttest
