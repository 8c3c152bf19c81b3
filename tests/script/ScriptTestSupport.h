#pragma once
// The script suites share the process's one script manager; each test reads only the log
// entries written since it started.

#include "support/Files.h"
#include "foundation/LogWriter.h"
#include "script/ScriptManager.h"
#include "script/ScriptErrorRepeats.h"

#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

namespace scripttest {

namespace fs = std::filesystem;

// A frozen clock, so every entry starts with the same marker.
inline const std::string kEntryMarker = "\n12:34:56:789\t";

inline std::vector<std::string> SplitEntries(const std::string& log) {
    std::vector<std::string> entries;
    std::size_t at = log.find(kEntryMarker);
    while (at != std::string::npos) {
        const std::size_t begin = at + kEntryMarker.size();
        const std::size_t next = log.find(kEntryMarker, begin);
        entries.push_back(log.substr(begin, next == std::string::npos ? std::string::npos : next - begin));
        at = next;
    }
    return entries;
}

inline bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& log = PelorinEngine::CLogWriter::GetInstance();
        log.SetSystemReport([] { return PelorinEngine::SystemReport{}; });
        log.SetClock([] {
            host::LocalTime t;
            t.hour = 12, t.minute = 34, t.second = 56, t.millisecond = 789;
            return t;
        });
        log.SetPath(dir_ / "Log.txt");
        log.WriteHeader();
        // No error of an earlier test counts as repeated in this one.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        baseline_ = SplitEntries(ReadLog()).size();
        L = PelorinEngine::GetScriptManager().GetState();
    }

    void TearDown() override {
        // Tests share the state: drop a guarded globals table a test may have left behind.
        lua_pushglobaltable(L);
        lua_pushnil(L);
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
        auto& log = PelorinEngine::CLogWriter::GetInstance();
        log.SetPath("");
        log.SetClock(nullptr);
        log.SetSystemReport(nullptr);
    }

    std::string ReadLog() const { return testsupport::ReadFile(dir_ / "Log.txt"); }

    // "Info: ..." / "Error: ..." texts written since the test started.
    std::vector<std::string> NewEntries() const {
        std::vector<std::string> all = SplitEntries(ReadLog());
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(baseline_), all.end());
    }

    // The "Error: ..." entries among them.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const std::string& e : NewEntries())
            if (StartsWith(e, "Error: "))
                out.push_back(e);
        return out;
    }

    luabind::object Global(const char* name) const { return luabind::globals(L)[name]; }

    bool IsNil(const char* name) const { return luabind::type(Global(name)) == LUA_TNIL; }

    PelorinEngine::CScriptManager& Scripts() const { return PelorinEngine::GetScriptManager(); }

    lua_State* L = nullptr;

private:
    testsupport::TempDir dir_;
    std::size_t baseline_ = 0;
};

} // namespace scripttest
