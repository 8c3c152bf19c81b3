// Script methods called from the engine with arguments: each kind of argument arrives as the
// script expects it, results come back, and every failure is reported once and returns nil.
// Game objects travel as checked handles, so a script that keeps one never reaches a deleted
// object.
#include "game/GameObjectTestSupport.h"

#include "Entity/ScriptTestSupport.h"
#include "game/LuaErrorEntries.h"

#include "EntityManager/EntityRef.h"
#include "game/Task.h"
#include "platform/pgeVector.h"
#include "script/ScriptErrorRepeats.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using gameobjecttest::CGameObject;
using PelorinEngine::CScriptManager;
using PelorinEngine::CTask;
using PelorinEngine::GetScriptManager;
using gametest::LuaErrors;
using Strings = std::vector<std::string>;

// A type scripts know nothing of.
struct Unregistered {};

// Gives each test a script table "probe" whose Take method turns its arguments into one text. A
// test reads what arrived from the returned text, or after the call from probe.seen (one text per
// argument) and probe.kept (the first argument itself).
class ScriptMethodCallTest : public gameobjecttest::GameObjectFixture {
protected:
    void SetUp() override {
        GameObjectFixture::SetUp();
        scripts_ = std::make_unique<scripttest::ScriptRunner>(dir_);
        // Take finds out what a userdata is by trying: if GetName answers it is an object, else if
        // GetTextSingular answers it is a task, else it is read as a vector with x and y. The
        // pcall keeps a failed try from ending the method. Counting with select('#', ...) includes
        // nil arguments, which a table's length might not.
        scripts_->ExpectClean(R"(
            -- The first reported error makes the console, which calls this.
            function RegisterConsoleCommands() end
            probe = {}
            function probe:Take(...)
                self.seen = {}
                for i = 1, select('#', ...) do
                    local v = select(i, ...)
                    local text = tostring(v)
                    if type(v) == 'userdata' then
                        local ok, name = pcall(function() return v:GetName() end)
                        local okTask, key = pcall(function() return v:GetTextSingular() end)
                        if ok then text = 'object ' .. name
                        elseif okTask then text = 'task ' .. key
                        else text = '(' .. v.x .. ',' .. v.y .. ')' end
                    end
                    self.seen[i] = text
                end
                self.kept = select(1, ...)
                return table.concat(self.seen, ' ')
            end
            function probe:Fail() error('probe failed') end
            function Sum(a, b) return a + b end
        )");
    }
    void TearDown() override {
        // The script's globals go first, while there is still a runner to execute this line; the
        // collection then frees the handles they held before the manager goes.
        scripts_->Run("probe = nil Sum = nil collectgarbage()");
        manager_.reset();
        // Made after the base SetUp, so given up before the base TearDown.
        scripts_.reset();
        GameObjectFixture::TearDown();
    }

    // Looked up at each call, so the fixture holds no reference of its own that would keep the
    // table alive past TearDown.
    luabind::object Probe() const { return scripts_->Global("probe"); }

    // A string result as it is; any other kind by its type name.
    static std::string Text(const luabind::object& result) {
        // A failed call gives nil, which comes out as "(nil)" and fails the comparison with a
        // readable text instead of a failed cast.
        if (luabind::type(result) == LUA_TSTRING)
            return luabind::object_cast<std::string>(result);
        return std::string("(") + lua_typename(result.interpreter(), luabind::type(result)) + ")";
    }


    std::unique_ptr<scripttest::ScriptRunner> scripts_;
};

TEST_F(ScriptMethodCallTest, EveryKindOfArgumentArrivesAsTheScriptExpectsIt) {
    CGameObject* object = Make(Solid(4, 4, 0xFFFFFFFF), 0, 0);
    object->SetName("lamp");
    CTask task("find.lamp");
    CScriptManager& s = GetScriptManager();
    const Strings entries = Logged([&] {
        // The fractions used here, 0.125, 1.5 and -2, are exact in binary, so the script prints
        // them without rounding digits.
        EXPECT_EQ(Text(s.CallMethodForResult(Probe(), "Take", 0.125f, 3, std::string("text"), "literal")),
                  "0.125 3 text literal");
        EXPECT_EQ(Text(s.CallMethodForResult(Probe(), "Take", pgeVector(1.5f, -2.0f), object, task)),
                  "(1.5,-2) object lamp task find.lamp");
        // CallMethod hands back no result, so this arrival is checked through probe.seen below.
        // Take starts a new list at each call, so entry 1 can only come from this one.
        s.CallMethod(Probe(), "Take", std::string("dropped"));
        EXPECT_EQ(s.CallFunctionForResult("Sum", 2, 3), 5);
    });
    EXPECT_TRUE(entries.empty()) << testing::PrintToString(entries);
    EXPECT_EQ(scripts_->Value<std::string>("probe.seen[1]"), "dropped");
}

// A null object arrives as nil; a kept object handle outlives the object only as an error.
TEST_F(ScriptMethodCallTest, AScriptKeepsACheckedHandleNotThePointer) {
    CGameObject* object = Make(Solid(4, 4, 0xFFFFFFFF), 0, 0);
    manager_->Update(0.0f);
    CScriptManager& s = GetScriptManager();
    // The cast gives the null its object type; a bare nullptr would not say which kind of argument
    // it is.
    s.CallMethod(Probe(), "Take", static_cast<CGameObject*>(nullptr));
    EXPECT_TRUE(scripts_->Value<bool>("probe.kept == nil"));
    s.CallMethod(Probe(), "Take", object);
    EXPECT_EQ(scripts_->Value<std::string>("probe.kept:GetName()"), "object");
    object->Destroy();
    // The update after Destroy completes the deletion, while probe.kept still holds the handle.
    // The same GetName call that worked above must now raise a script error.
    manager_->Update(0.0f);
    EXPECT_TRUE(scripts_->Fails("probe.kept:GetName()"));
}

TEST_F(ScriptMethodCallTest, EachFailureIsReportedOnceAndGivesNil) {
    CScriptManager& s = GetScriptManager();
    const struct {
        const char* name;
        std::function<luabind::object()> call;
        // A fragment that the one reported error must contain, not its whole text.
        const char* message;
    } cases[] = {
        {"failing method", [&] { return s.CallMethodForResult(Probe(), "Fail", 1); }, "probe failed"},
        {"missing method", [&] { return s.CallMethodForResult(Probe(), "Absent"); },
         "attempt to call method 'Absent'"},
        {"nil object", [&] { return s.CallMethodForResult(s.Nil(), "Take", 1); }, "attempt to index a nil value"},
        {"no object at all", [&] { return s.CallMethodForResult(luabind::object(), "Take"); },
         "attempt to index a nil value"},
        {"missing function", [&] { return s.CallFunctionForResult("NoSuchFunction", 1); },
         "attempt to call a nil value"},
        {"failing function", [&] { return s.CallFunctionForResult("Sum", 1, "x"); }, "arithmetic"},
        {"argument scripts cannot take", [&] { return s.CallMethodForResult(Probe(), "Take", 1, Unregistered{}); },
         "unregistered class"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's error whole, although some fail alike.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        luabind::object result;
        const Strings entries = Logged([&] { result = c.call(); });
        EXPECT_EQ(luabind::type(result), LUA_TNIL);
        const Strings errors = LuaErrors(entries);
        // Stops the test here if nothing was reported, since errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(entries);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        // A handler, argument or result left behind by a failed call would make the count nonzero.
        EXPECT_EQ(lua_gettop(s.GetState()), 0) << "the stack is left as it was";
    }
    // Without a result the same failures are reported the same way, and the method never runs
    // with arguments that could not all be passed.
    scripts_->ExpectClean("probe.seen = nil");
    for (const auto& call : {std::function<void()>([&] { s.CallMethod(Probe(), "Fail", std::string("x")); }),
                             std::function<void()>([&] { s.CallMethod(Probe(), "Take", 1, Unregistered{}); })}) {
        // Both failures already occurred in the table above; without the flush they could be
        // counted as repeats instead of written out.
        PelorinEngine::GetScriptErrorRepeats().Flush();
        const Strings entries = Logged(call);
        EXPECT_EQ(LuaErrors(entries).size(), 1u) << testing::PrintToString(entries);
    }
    // Take assigns a new table to seen before anything else, so nil proves that it was not
    // entered, although its first argument, 1, could have been passed.
    EXPECT_TRUE(scripts_->Value<bool>("probe.seen == nil"));
}

} // namespace
