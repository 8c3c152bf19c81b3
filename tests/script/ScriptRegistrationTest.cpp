/*
 * Checks when queued script registrations run and in which order. Registrations wait in a queue
 * that the script entry points drain before doing their own work, lowest slot first and in queue
 * order within a slot. Probes queued during static initialization come from several modules, and
 * the other tests queue their own callbacks. Those callbacks capture local vectors by reference,
 * so they have to be drained before their test returns.
 */
#include "RegistrationProbe.h"
#include "ScriptTestSupport.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace scripttest;
using PelorinEngine::QueueScriptRegistration;
using PelorinEngine::ScriptRegistrationOrder;
using PelorinEngine::ScriptRegistrationQueue;
using Order = PelorinEngine::ScriptRegistrationOrder;

namespace {

// Out of slot order on purpose; StaticRegistrations.cpp and the unreferenced library queue
// the others.
const bool kScreenController = QueueProbe<Order::RegisterScreenControllerBindings>("ProbeScreenController");
const bool kRenderClipper = QueueProbe<Order::RegisterRenderClipperBindings>("ProbeRenderClipper");

using ScriptRegistrationTest = ScriptTest;

TEST_F(ScriptRegistrationTest, StaticRegistrationsRunInSlotOrderWhateverTheirModule) {
    // Entering through GetState drains the queue, so the static probes have run even when this is
    // the first test.
    Scripts().GetState();
    const std::vector<Order> statics = {
        Order::RegisterTimerBindings,        Order::RegisterRenderClipperBindings,
        Order::RegisterTextEntityBindings,   Order::RegisterScreenControllerBindings,
        Order::RegisterParticleSystemEntityBindings, Order::RegisterVideoEntityBindings,
    };
    std::vector<Order> ran;
    // Keeps only the six slots under test, as Ran also lists other registrations. One of these
    // slots may come up again later, so the list is cut to its first six before comparing.
    for (Order order : ScriptRegistrationQueue::GetInstance().Ran())
        if (std::find(statics.begin(), statics.end(), order) != statics.end())
            ran.push_back(order);
    ASSERT_GE(ran.size(), statics.size());
    ran.resize(statics.size());
    EXPECT_EQ(ran, statics);

    // The slot list proves only that something ran in each slot. These globals show that the
    // probes themselves did, including the one from the library that nothing refers to.
    for (const char* name : {"ProbeTimer", "ProbeRenderClipper", "ProbeTextEntity", "ProbeScreenController",
                             "UnreferencedProbe", "ProbeVideoEntity"}) {
        EXPECT_FALSE(IsNil(name)) << name;
    }
}

TEST_F(ScriptRegistrationTest, DrainRunsBySlotAndKeepsQueueOrderAmongEqualSlots) {
    std::vector<std::string> ran;
    // name is copied into the callback, but ran is captured by reference, because the callback
    // runs only in the DoString below.
    auto record = [&ran](const char* name) { return [&ran, name] { ran.push_back(name); }; };
    // Queued as 9, 5, 9, 5 and run as 5, 5, 9, 9: sorting by slot must not swap the first and
    // second of a pair.
    QueueScriptRegistration(Order::RegisterAnimationEffectorBindings, record("slot 9, first"));
    QueueScriptRegistration(Order::RegisterCompositionElementBindings, record("slot 5, first"));
    QueueScriptRegistration(Order::RegisterAnimationEffectorBindings, record("slot 9, second"));
    QueueScriptRegistration(Order::RegisterCompositionElementBindings, record("slot 5, second"));
    Scripts().DoString("");
    EXPECT_EQ(ran, (std::vector<std::string>{"slot 5, first", "slot 5, second", "slot 9, first", "slot 9, second"}));
}

// Even a lower slot waits: the drain works on what was queued when it began.
TEST_F(ScriptRegistrationTest, RegistrationQueuedDuringDrainRunsAtNextEntry) {
    std::vector<std::string> ran;
    // The inner registration is queued while the outer one runs. The first DoString therefore
    // leaves only "outer", and the second adds "inner".
    QueueScriptRegistration(Order::RegisterMouseHolderBindings, [&ran] {
        ran.push_back("outer");
        QueueScriptRegistration(Order::RegisterAnimationBindings, [&ran] { ran.push_back("inner"); });
    });
    Scripts().DoString("");
    EXPECT_EQ(ran, std::vector<std::string>{"outer"});
    Scripts().DoString("");
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(ScriptRegistrationTest, EveryEntryPointRunsPendingRegistrationsFirst) {
    using PelorinEngine::CScriptManager;
    // callsScript marks the entries that run script code, which copies registered into seen. The
    // other entries can only show that the registration ran, not that it came before a script.
    struct Case {
        const char* name;
        std::function<void(CScriptManager&, lua_State*)> enter;
        bool callsScript;
    };
    const Case cases[] = {
        {"DoString", [](CScriptManager& s, lua_State*) { s.DoString("seen = registered"); }, true},
        {"DoFile", [](CScriptManager& s, lua_State*) { s.DoFile("Any.lua"); }, true},
        {"CallFunction", [](CScriptManager& s, lua_State*) { s.CallFunction("EntryTarget"); }, true},
        {"CallFunction with texts", [](CScriptManager& s, lua_State*) { s.CallFunction("EntryTarget", "a", "b"); },
         true},
        {"CallMethod",
         [](CScriptManager& s, lua_State* L) { s.CallMethod(luabind::globals(L)["entry_object"], "Run"); }, true},
        {"GetState", [](CScriptManager& s, lua_State*) { s.GetState(); }, false},
        {"SetScriptGlobal",
         [](CScriptManager&, lua_State* L) { PelorinEngine::SetScriptGlobal("other", luabind::object(L, 1)); },
         false},
    };
    // The registration below replaces dofile, so the real one is kept for the end of the test.
    Scripts().DoString("real_dofile = dofile");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets what the previous case left, so that old functions cannot hide a late
        // registration. entry_object has to be a table already, because the CallMethod case
        // fetches it before the call drains the queue, and the registration then adds Run to that
        // same table.
        Scripts().DoString("registered, seen, EntryTarget, entry_object = nil, nil, nil, {}");
        // The callback enters the manager again with DoString while the drain is still running, so
        // a nested entry has to work.
        QueueScriptRegistration(Order::RegisterGUIControlBindings, [] {
            PelorinEngine::GetScriptManager().DoString(
                "registered = true "
                "function EntryTarget() seen = registered end "
                "function entry_object:Run() seen = registered end "
                "function dofile() seen = registered end");
        });
        c.enter(Scripts(), L);
        EXPECT_TRUE(Global("registered") == true);
        // seen is true only if registered was set before the script ran. A registration run after
        // the call would leave it nil.
        if (c.callsScript) {
            EXPECT_TRUE(Global("seen") == true);
        }
    }
    Scripts().DoString("dofile = real_dofile");
    EXPECT_TRUE(NewEntries().empty());
}

} // namespace
