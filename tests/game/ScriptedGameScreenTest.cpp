// Scripted game screens driven frame by frame through the platform's own input handling: what
// the script object hears and with which arguments, failing and missing callbacks, the
// construction and destruction of the script object, and objects and screens that scripts
// delete while the screen is using them.
#include "game/GameObjectTestSupport.h"

#include "Entity/ScriptTestSupport.h"
#include "game/LuaErrorEntries.h"
#include "support/SdlEvents.h"

#include "EntityManager/EntityRef.h"
#include "EntityManager/ScreenController.h"
#include "game/ScriptedGameScreen.h"
#include "platform/PGE_Impl.h"
#include "script/ScriptErrorRepeats.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gameobjecttest::CAnimation;
using gameobjecttest::CGameObject;
using gameobjecttest::TexturePointer;
using PelorinEngine::CScriptedGameScreen;
using PelorinEngine::MakeEntityRef;
using gametest::LuaErrors;
using Strings = std::vector<std::string>;

constexpr float kStep = 0.125f;

// Records every method the screen calls on its object, with the arguments (objects by name,
// vectors as (x,y)); hooks[method] runs after the record, and a method named in missing does
// not exist. dofile only records the file name.
constexpr const char* kRecorder = R"(
    -- The first reported error makes the console, which calls this.
    function RegisterConsoleCommands() end
    calls = {}
    hooks = {}
    missing = {}
    files = {}
    function dofile(name) files[#files + 1] = name end
    function Describe(v)
        if type(v) == 'userdata' then
            local named, name = pcall(function() return v:GetName() end)
            if named then return name end
            return '(' .. v.x .. ',' .. v.y .. ')'
        end
        return tostring(v)
    end
    function Note(...)
        local parts = {}
        for i = 1, select('#', ...) do parts[i] = Describe((select(i, ...))) end
        calls[#calls + 1] = table.concat(parts, ' ')
    end
    function Recorder(className, screen)
        Note('Recorder', className, screen)
        return setmetatable({screen = screen}, {__index = function(_, method)
            if missing[method] then return nil end
            return function(self, ...)
                Note(method, ...)
                if hooks[method] then hooks[method](self, ...) end
            end
        end})
    end
)";

// Where the words of a frame script put the pointer: on the opaque half of a or b, or on
// nothing.
struct Point {
    const char* word;
    int x, y;
};
constexpr Point kPoints[] = {{"a", 105, 110}, {"b", 145, 110}, {"off", 300, 300}};

class ScriptedGameScreenTest;
ScriptedGameScreenTest* g_fixture = nullptr;

class ScriptedGameScreenTest : public gameobjecttest::GameObjectFixture {
protected:
    void SetUp() override {
        GameObjectFixture::SetUp();
        scripts_ = std::make_unique<scripttest::ScriptRunner>(dir_);
        g_fixture = this;
        pge_->System_SetStateFunc(PGE_FRAMEFUNC, &ScriptedGameScreenTest::Frame);
        // 20×20, opaque on the left half and clear on the right.
        halfClear_ = Paint("half.bmp", 20, 20, [](int x, int) { return x < 10 ? 0xFF00FF00u : 0x0000FF00u; });
        scripts_->ExpectClean(kRecorder);
    }
    void TearDown() override {
        scripts_->Run("scr = nil kept = nil hooks = {} collectgarbage()");
        manager_.reset();
        scripts_.reset();
        g_fixture = nullptr;
        GameObjectFixture::TearDown();
    }

    // A screen made as scripts make it, adopted by the manager, with a at (100, 100) and b at
    // (140, 100); the script global "scr" holds it.
    CScriptedGameScreen* Screen(const std::string& className = "Recorder") {
        scripts_->Run("scr = CreateScriptedScreen('menu.lua', '" + className + "')");
        auto* screen = luabind::object_cast<CScriptedGameScreen*>(scripts_->Global("scr"));
        for (const auto& [name, x] : {std::pair{"a", 100.0f}, std::pair{"b", 140.0f}}) {
            auto animation = std::make_unique<CAnimation>(halfClear_, 1, 0.0f, 0.0f, 0.0f, 20.0f, 20.0f);
            screen->CreateObject(name, std::move(animation), x, 100.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        }
        manager_->Update(0.0f);
        TakeCalls();
        return screen;
    }

    // The calls recorded since the last take; the per-frame OnUpdate and OnMouseMove only
    // when asked for.
    Strings TakeCallList(bool frameCalls = false) {
        Strings list;
        const luabind::object calls = scripts_->Global("calls");
        for (luabind::iterator i(calls), end; i != end; ++i) {
            const auto call = luabind::object_cast<std::string>(*i);
            if (frameCalls || (call.rfind("OnUpdate", 0) != 0 && call.rfind("OnMouseMove", 0) != 0))
                list.push_back(call);
        }
        scripts_->Run("calls = {}");
        return list;
    }

    // The same, joined with ", ".
    std::string TakeCalls(bool frameCalls = false) {
        std::string joined;
        for (const std::string& call : TakeCallList(frameCalls))
            joined += (joined.empty() ? "" : ", ") + call;
        return joined;
    }

public:
    // Destroys the screen unless it is gone already, and lets the manager delete it.
    void Delete(CScriptedGameScreen* screen, const std::weak_ptr<void>& life) {
        if (!life.expired())
            screen->Destroy();
        manager_->Update(0.0f);
    }

    // Frames separated by "|": the words of each (a point's name moves the pointer there;
    // down, up, rdown, rup press and release the left and right buttons where it is) reach the
    // window, then one pass of the platform's loop handles them and updates the manager. The
    // calls each frame made, as TakeCalls gives them.
    // With takeEachFrame false the calls stay recorded for the caller to take.
    Strings Play(const std::string& script, bool frameCalls = false, bool takeEachFrame = true) {
        frames_.clear();
        std::istringstream in(script);
        for (std::string frame; std::getline(in, frame, '|');)
            frames_.push_back(frame);
        next_ = 0;
        started_ = false;
        frameCalls_ = frameCalls;
        takeEachFrame_ = takeEachFrame;
        traces_.clear();
        EXPECT_TRUE(pge_->System_Start());
        return traces_;
    }

protected:
    // The log entries that the action wrote.
    Strings Entries(const std::function<void()>& action) const { return Logged(action); }


    std::unique_ptr<scripttest::ScriptRunner> scripts_;
    TexturePointer halfClear_;

private:
    static bool Frame() { return g_fixture->RunFrame(); }

    bool RunFrame() {
        if (started_) {
            manager_->Update(kStep);
            if (takeEachFrame_)
                traces_.push_back(TakeCalls(frameCalls_));
        }
        started_ = true;
        if (next_ == frames_.size())
            return true;
        std::istringstream words(frames_[next_++]);
        for (std::string word; words >> word;)
            Input(word);
        return false;
    }

    void Input(const std::string& word) {
        const std::uint32_t window = impl_->GetWindow().Id();
        for (const Point& p : kPoints) {
            if (word == p.word) {
                pointer_ = p;
                testsupport::PushMotion(window, p.x, p.y);
                return;
            }
        }
        const struct {
            const char* word;
            std::uint8_t button;
            bool down;
        } buttons[] = {{"down", SDL_BUTTON_LEFT, true},
                       {"up", SDL_BUTTON_LEFT, false},
                       {"rdown", SDL_BUTTON_RIGHT, true},
                       {"rup", SDL_BUTTON_RIGHT, false}};
        for (const auto& b : buttons) {
            if (word == b.word) {
                testsupport::PushButton(window, b.button, b.down, pointer_.x, pointer_.y);
                return;
            }
        }
        ADD_FAILURE() << "unknown word " << word;
    }

    std::vector<std::string> frames_;
    std::size_t next_ = 0;
    bool started_ = false;
    bool frameCalls_ = false;
    bool takeEachFrame_ = true;
    Strings traces_;
    Point pointer_{"start", 0, 0};
};

// ---------------------------------------------------------------- construction

TEST_F(ScriptedGameScreenTest, AScriptMadeScreenRunsItsFileAndKeepsTheObjectItsClassFunctionBuilt) {
    scripts_->Run("scr = CreateScriptedScreen('Data/Scripts/Menu.lua', 'Recorder')");
    EXPECT_EQ(TakeCalls(), "Recorder Recorder Recorder") << "the class name, then the screen";
    EXPECT_EQ(scripts_->Value<std::string>("table.concat(files, ',')"), "Data/Scripts/Menu.lua");
    EXPECT_EQ(scripts_->Value<std::string>("scr:GetScriptFileName()"), "Data/Scripts/Menu.lua");
    EXPECT_EQ(scripts_->Value<std::string>("scr:GetScreenClassName()"), "Recorder");
    EXPECT_EQ(scripts_->Value<std::string>("scr:GetName()"), "Recorder");
    EXPECT_TRUE(scripts_->Value<bool>("scr:GetAssociatedLuaObject().screen == scr"));
    EXPECT_TRUE(scripts_->Value<bool>("scr:GetObjectUnderMouse() == nil"));
    auto* screen = luabind::object_cast<CScriptedGameScreen*>(scripts_->Global("scr"));
    EXPECT_TRUE(screen->IsManagerOwned());
    // The script's handle does not own the screen.
    const std::weak_ptr<void> life = screen->GetLifeToken();
    scripts_->ExpectClean("scr = nil collectgarbage()");
    manager_->Update(0.0f);
    EXPECT_FALSE(life.expired());
}

// The screen's members as scripts use them on its object list.
TEST_F(ScriptedGameScreenTest, ScriptsCreateFindRemoveAndDeleteObjectsByName) {
    CScriptedGameScreen* screen = Screen();
    CGameObject* a = screen->GetObject("a");
    CGameObject* b = screen->GetObject("b");
    scripts_->ExpectClean(R"(
        c = scr:CreateObject('c', scr:GetObject('a'):GetAnimation(), 10, 20, 3, 180, 1, 2)
        made = scr:HasObject('c') and scr:GetObject('c') == c and c:GetParent() == scr
        unknown = scr:GetObject('none') == nil and not scr:HasObject('none')
        scr:RemoveObject('none')
        scr:DeleteObject('none')
        scr:UnregisterGameObject(c)
        unregistered = not scr:HasObject('c') and c:GetParent() == scr
        scr:RegisterGameObject(c)
        scr:RemoveObject('c')
        removed = not scr:HasObject('c') and c:GetParent() == nil
        scr:DeleteObject('b')
    )");
    for (const char* name : {"made", "unknown", "unregistered", "removed"})
        EXPECT_TRUE(luabind::object_cast<bool>(scripts_->Global(name))) << name;
    auto* c = luabind::object_cast<CGameObject*>(scripts_->Global("c"));
    EXPECT_EQ(c->GetAngle(), 3.1415927f);
    EXPECT_EQ(c->GetZ(), 3.0f);
    EXPECT_EQ(c->GetScaleY(), 2.0f);
    EXPECT_NE(&c->GetAnimation(), &a->GetAnimation()) << "the object draws a copy";
    EXPECT_EQ(c->GetOwner(), nullptr);
    EXPECT_TRUE(b->IsDestroyed());
    EXPECT_EQ(screen->GetObjects(), std::vector<CGameObject*>{a});

    EXPECT_TRUE(scripts_->Fails("scr:CreateObject('d', nil, 0, 0, 0, 0, 1, 1)"));
    EXPECT_TRUE(scripts_->Fails("scr:RegisterGameObject(nil)"));
    EXPECT_EQ(screen->GetObjects(), std::vector<CGameObject*>{a});
}

// Made current, the screen takes the focus and tells its object; the screen it replaced loses
// the focus and tells its own.
TEST_F(ScriptedGameScreenTest, FocusChangesReachTheScriptObject) {
    PelorinEngine::CScreenController controller;
    CScriptedGameScreen* first = Screen();
    scripts_->Run("first = scr");
    CScriptedGameScreen* second = Screen();
    scripts_->ExpectClean(R"(
        hooks.OnGainFocus = function(self) Note('by', self.screen == first and 'first' or 'second') end
        hooks.OnLostFocus = hooks.OnGainFocus
    )");
    controller.SetCurrentScreen(first);
    EXPECT_EQ(TakeCalls(), "OnGainFocus, by first");
    controller.SetCurrentScreen(second);
    EXPECT_EQ(TakeCalls(), "OnLostFocus, by first, OnGainFocus, by second");
    EXPECT_TRUE(second->IsFocused());
    EXPECT_FALSE(first->IsFocused());
    controller.DetachScreens();
    scripts_->Run("first = nil");
}

// Buttons and list boxes report to the script object with their arguments; the global handlers
// of plain screens are not called.
TEST_F(ScriptedGameScreenTest, ListenerEventsReachTheScriptObjectWithTheirArguments) {
    CScriptedGameScreen* screen = Screen();
    scripts_->ExpectClean(R"(
        function ScreenButtonMouseEnter(name) Note('global enter', name) end
        function ScreenButtonMouseLeave(name) Note('global leave', name) end
    )");
    const struct {
        const char* name;
        std::function<void()> act;
        const char* heard;
    } cases[] = {
        {"press", [&] { screen->OnButtonPress("ok"); }, "OnButtonPress ok"},
        {"ButtonPress", [&] { screen->ButtonPress("ok"); }, "OnButtonPress ok"},
        {"ButtonPress from a script", [&] { scripts_->Run("scr:ButtonPress('go')"); }, "OnButtonPress go"},
        {"depress", [&] { screen->OnButtonDepress("ok"); }, "OnButtonDepress ok"},
        {"enter", [&] { screen->OnButtonMouseEnter("ok"); }, "OnButtonMouseEnter ok"},
        {"leave", [&] { screen->OnButtonMouseLeave("ok"); }, "OnButtonMouseLeave ok"},
        {"list box", [&] { screen->OnListboxClicked("list", "item"); }, "OnListboxClicked list item"},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(TakeCalls(), c.heard) << c.name;
    }
}

// ---------------------------------------------------------------- the mouse

TEST_F(ScriptedGameScreenTest, TheMousePathReachesTheScriptFrameByFrame) {
    Screen();
    EXPECT_EQ(Play("off | a | | b | off", true),
              (Strings{"OnUpdate 0.125, OnMouseMove (0,0) (300,300)",
                       "OnUpdate 0.125, OnMouseMove (300,300) (105,110), OnObjectMouseEnter a",
                       "OnUpdate 0.125, OnMouseMove (105,110) (105,110)",
                       "OnUpdate 0.125, OnMouseMove (105,110) (145,110), OnObjectMouseLeave a, OnObjectMouseEnter b",
                       "OnUpdate 0.125, OnMouseMove (145,110) (300,300), OnObjectMouseLeave b"}));
}

TEST_F(ScriptedGameScreenTest, TheLeftButtonGoesDownAndUpOnTheObjectUnderTheCursor) {
    Screen();
    EXPECT_EQ(Play("a | down | | up | rdown | rup | off down | up | a down up | "),
              (Strings{"OnObjectMouseEnter a", "OnObjectMouseDown a", "", "OnObjectMouseUp a",
                       "", "", "OnObjectMouseLeave a", "",
                       // Down and up in one frame: a quick click, both are told.
                       "OnObjectMouseEnter a, OnObjectMouseDown a, OnObjectMouseUp a", ""}));
}

// A press and a release in one frame are told in the order they came: a quick click is a down
// then an up; the release of a held button and a new press (a quick second click) an up then
// a down. A handler that deletes the object or the screen ends the telling.
TEST_F(ScriptedGameScreenTest, APressAndAReleaseInOneFrameAreToldInTheirOrder) {
    const struct {
        const char* frames;
        const char* hook;
        Strings heard;
    } cases[] = {
        {"a | down up", "", {"OnObjectMouseEnter a", "OnObjectMouseDown a, OnObjectMouseUp a"}},
        {"a down | up down | up", "",
         {"OnObjectMouseEnter a, OnObjectMouseDown a", "OnObjectMouseUp a, OnObjectMouseDown a", "OnObjectMouseUp a"}},
        {"a | down up down up", "", {"OnObjectMouseEnter a", "OnObjectMouseDown a, OnObjectMouseUp a"}},
        {"off | down up", "", {"", ""}},
        {"a | down up", "hooks.OnObjectMouseDown = function(self) self.screen:DeleteObject('a') end",
         {"OnObjectMouseEnter a", "OnObjectMouseDown a"}},
        {"a down | up down", "hooks.OnObjectMouseUp = function(self) self.screen:DeleteObject('a') end",
         {"OnObjectMouseEnter a, OnObjectMouseDown a", "OnObjectMouseUp a"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.frames << " " << k.hook);
        CScriptedGameScreen* screen = Screen();
        const std::weak_ptr<void> life = screen->GetLifeToken();
        scripts_->ExpectClean(k.hook);
        EXPECT_EQ(Play(k.frames), k.heard);
        scripts_->ExpectClean("hooks = {}");
        Play("off up");
        Delete(screen, life);
    }
}

TEST_F(ScriptedGameScreenTest, IgnoredNamesAreNotPickedUntilTheScreenStopsIgnoringThem) {
    CScriptedGameScreen* screen = Screen();
    scripts_->ExpectClean("scr:IgnoreOnTestPoint('a') scr:IgnoreOnTestPoint('a')");
    EXPECT_EQ(Play("a | b"), (Strings{"", "OnObjectMouseEnter b"}));
    scripts_->ExpectClean("scr:DoNotIgnoreOnTestPoint('a')");
    EXPECT_EQ(Play("a"), Strings{"OnObjectMouseLeave b, OnObjectMouseEnter a"}) << "added twice, removed once";
    EXPECT_EQ(screen->GetObjectUnderMouse(), screen->GetObject("a"));
    EXPECT_EQ(scripts_->Value<std::string>("scr:GetObjectUnderMouse():GetName()"), "a");
}

// ---------------------------------------------------------------- failing scripts

// Each callback missing from the object, or failing, costs one reported error; everything else
// the screen would have called still runs.
TEST_F(ScriptedGameScreenTest, AMissingOrFailingCallbackCostsOneReportedErrorAndNothingElse) {
    using Trigger = std::function<void(ScriptedGameScreenTest&, CScriptedGameScreen&)>;
    const auto frames = [](const char* script) {
        return Trigger([script](ScriptedGameScreenTest& t, CScriptedGameScreen&) { t.Play(script, true, false); });
    };
    const struct Case {
        const char* method;
        Trigger trigger;
    } cases[] = {
        {"OnUpdate", frames("off")},
        {"OnMouseMove", frames("off")},
        {"OnObjectMouseEnter", frames("off | a")},
        {"OnObjectMouseLeave", frames("a | off")},
        {"OnObjectMouseDown", frames("a | down | up")},
        {"OnObjectMouseUp", frames("a | down | up")},
        {"OnGainFocus", [](ScriptedGameScreenTest&, CScriptedGameScreen& s) { s.OnGainFocus(); }},
        {"OnLostFocus", [](ScriptedGameScreenTest&, CScriptedGameScreen& s) { s.OnLostFocus(); }},
        {"OnButtonPress", [](ScriptedGameScreenTest&, CScriptedGameScreen& s) { s.OnButtonPress("ok"); }},
        {"OnButtonDepress", [](ScriptedGameScreenTest&, CScriptedGameScreen& s) { s.OnButtonDepress("ok"); }},
        {"OnButtonMouseEnter", [](ScriptedGameScreenTest&, CScriptedGameScreen& s) { s.OnButtonMouseEnter("ok"); }},
        {"OnButtonMouseLeave", [](ScriptedGameScreenTest&, CScriptedGameScreen& s) { s.OnButtonMouseLeave("ok"); }},
        {"OnListboxClicked",
         [](ScriptedGameScreenTest&, CScriptedGameScreen& s) { s.OnListboxClicked("list", "item"); }},
        {"OnBeforeDestroy",
         [](ScriptedGameScreenTest& t, CScriptedGameScreen& s) { t.Delete(&s, s.GetLifeToken()); }},
    };
    const struct Mode {
        const char* name;
        bool failing;
        const char* arrange;
        const char* message;
    } modes[] = {{"missing", false, "missing[M] = true", "attempt to call method"},
                 {"failing", true, "hooks[M] = function() error('broken ' .. M) end", "broken"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        CScriptedGameScreen* complete = Screen();
        const std::weak_ptr<void> completeLife = complete->GetLifeToken();
        c.trigger(*this, *complete);
        Delete(complete, completeLife);
        const Strings all = TakeCallList(true);
        Strings others;
        for (const std::string& call : all)
            if (call.rfind(c.method, 0) != 0)
                others.push_back(call);
        ASSERT_NE(others.size(), all.size()) << "the trigger calls the method";

        for (const Mode& m : modes) {
            SCOPED_TRACE(m.name);
            scripts_->ExpectClean(std::string("M = '") + c.method + "' " + m.arrange);
            CScriptedGameScreen* screen = Screen();
            const std::weak_ptr<void> life = screen->GetLifeToken();
            const Strings entries = Entries([&] {
                c.trigger(*this, *screen);
                Delete(screen, life);
            });
            // A failing method was called (and recorded) all the same.
            EXPECT_EQ(TakeCallList(true), m.failing ? all : others);
            const Strings errors = LuaErrors(entries);
            ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(entries);
            EXPECT_NE(errors[0].find(m.message), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(c.method), std::string::npos) << errors[0];
            for (const std::string& e : entries)
                EXPECT_TRUE(e.rfind("Error: ", 0) != 0 || e.rfind("Error: Lua error: ", 0) == 0) << e;
            scripts_->ExpectClean("missing = {} hooks = {}");
        }
    }
}

// Without a class function there is no script object: the constructor reports that once, every
// call on the object is reported and ignored, and the screen still fades and picks.
TEST_F(ScriptedGameScreenTest, AMissingClassFunctionLeavesANilObjectAndAWorkingScreen) {
    Strings entries = Entries([&] { Screen("NoSuchClass"); });
    Strings errors = LuaErrors(entries);
    ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(entries);
    EXPECT_NE(errors[0].find("attempt to call a nil value"), std::string::npos) << errors[0];
    auto* screen = luabind::object_cast<CScriptedGameScreen*>(scripts_->Global("scr"));
    EXPECT_EQ(luabind::type(screen->GetAssociatedLuaObject()), LUA_TNIL);
    EXPECT_TRUE(scripts_->Value<bool>("scr:GetAssociatedLuaObject() == nil"));

    screen->SetOpacity(0.0f);
    screen->ScreenShow();
    // Per frame: OnUpdate and OnMouseMove; the enter in the second frame. The same error
    // each time: written once, the other four counted.
    entries = Entries([&] {
        Play("off | a");
        PelorinEngine::GetScriptErrorRepeats().Flush();
    });
    ASSERT_EQ(LuaErrors(entries).size(), 1u) << testing::PrintToString(entries);
    EXPECT_NE(LuaErrors(entries)[0].find("attempt to index a nil value"), std::string::npos) << LuaErrors(entries)[0];
    EXPECT_EQ(entries.back(), "Error: Script error repeated 4 more times: attempt to index a nil value");
    EXPECT_EQ(screen->GetOpacity(), 0.25f);
    EXPECT_EQ(screen->GetObjectUnderMouse(), screen->GetObject("a"));
}

// A class function that gives something other than a table or an object is reported, and the
// screen goes on with no object, as without a class function; a plain table is an object.
TEST_F(ScriptedGameScreenTest, AClassFunctionResultThatIsNoObjectIsReportedAndDropped) {
    scripts_->ExpectClean(R"(
        function GivesNumber() return 5 end
        function GivesText() return 'menu' end
        function GivesFunction() return print end
        function GivesNothing() end
        function GivesTable(className, screen)
            return {OnUpdate = function() Note('table OnUpdate') end, OnMouseMove = function() end}
        end
    )");
    const struct {
        const char* className;
        const char* reported; // null: nothing reported by the constructor
    } cases[] = {
        {"GivesNumber", "the screen class function GivesNumber returned a number value, not a script object"},
        {"GivesText", "the screen class function GivesText returned a string value, not a script object"},
        {"GivesFunction", "the screen class function GivesFunction returned a function value, not a script object"},
        {"GivesNothing", nullptr},
        {"GivesTable", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        CScriptedGameScreen* screen = nullptr;
        const Strings made = Entries([&] { screen = Screen(c.className); });
        const Strings madeErrors = LuaErrors(made);
        if (c.reported) {
            ASSERT_EQ(madeErrors.size(), 1u) << testing::PrintToString(made);
            EXPECT_EQ(madeErrors[0].rfind(std::string("Error: Lua error: ") + c.reported, 0), 0u) << madeErrors[0];
        } else {
            EXPECT_TRUE(madeErrors.empty()) << testing::PrintToString(made);
        }
        const bool isTable = std::string(c.className) == "GivesTable";
        EXPECT_EQ(luabind::type(screen->GetAssociatedLuaObject()), isTable ? LUA_TTABLE : LUA_TNIL);
        EXPECT_EQ(scripts_->Value<bool>("scr:GetAssociatedLuaObject() == nil"), !isTable);

        // A frame calls the object's methods; without an object that is the nil object's error,
        // never a number's or a string's.
        Strings heard;
        const Strings frame = Entries([&] { heard = Play("off", true); });
        for (const std::string& e : frame) {
            EXPECT_EQ(e.find("attempt to index a number value"), std::string::npos) << e;
            EXPECT_EQ(e.find("attempt to index a string value"), std::string::npos) << e;
            EXPECT_EQ(e.find("attempt to index a function value"), std::string::npos) << e;
        }
        EXPECT_EQ(heard, isTable ? Strings{"table OnUpdate"} : Strings{""});
        Delete(screen, screen->GetLifeToken());
    }
}

// ---------------------------------------------------------------- destruction

TEST_F(ScriptedGameScreenTest, TheDestructorTellsTheObjectThenLetsItGoAndCollects) {
    scripts_->ExpectClean(R"(
        collect = collectgarbage
        function collectgarbage(what)
            Note('collectgarbage', what)
            return collect(what)
        end
        hooks.OnBeforeDestroy = function(self)
            -- Only the screen refers to the object now; the collector finalizes it once let go.
            setmetatable(self, {__gc = function() Note('finalized') end, __index = getmetatable(self).__index})
        end
    )");
    CScriptedGameScreen* screen = Screen();
    scripts_->ExpectClean("scr = nil");
    screen->Destroy();
    manager_->Update(0.0f);
    EXPECT_EQ(TakeCalls(), "OnBeforeDestroy, collectgarbage collect, finalized, collectgarbage collect");
    scripts_->ExpectClean("collectgarbage = collect");
}

// A script deletes the object under the mouse: the screen forgets it, no leave is sent for it,
// and the script's own handle reports the deletion instead of reaching freed memory.
TEST_F(ScriptedGameScreenTest, AnObjectTheScriptDeletesWhileItIsUnderTheMouseIsForgotten) {
    CScriptedGameScreen* screen = Screen();
    const std::weak_ptr<void> aLife = screen->GetObject("a")->GetLifeToken();
    scripts_->ExpectClean("hooks.OnObjectMouseEnter = function(self, object) kept = kept or object end");
    EXPECT_EQ(Play("a"), Strings{"OnObjectMouseEnter a"});
    scripts_->ExpectClean("kept:Destroy()");
    EXPECT_EQ(Play("| b | a"), (Strings{"", "OnObjectMouseEnter b", "OnObjectMouseLeave b"}));
    EXPECT_TRUE(aLife.expired());
    EXPECT_EQ(screen->GetObject("a"), nullptr);
    EXPECT_EQ(screen->GetObjectUnderMouse(), nullptr);
    EXPECT_TRUE(scripts_->Fails("kept:GetName()"));
    EXPECT_TRUE(scripts_->Value<bool>("scr:GetObjectUnderMouse() == nil"));
}

// The object's own handler deletes the screen: the frame ends quietly and the screen goes.
TEST_F(ScriptedGameScreenTest, AScreenDestroyedInItsOwnCallbackGoesQuietly) {
    const struct {
        const char* how;
        const char* frames;
        Strings heard;
    } cases[] = {
        {"self.screen:Destroy()", "a | down | up",
         {"OnObjectMouseEnter a", "OnObjectMouseDown a", "OnBeforeDestroy"}},
        {"self.screen:ScreenDestroy()", "a | down | up",
         {"OnObjectMouseEnter a", "OnObjectMouseDown a", "OnObjectMouseUp a"}},
        // A quick click: the screen that is gone hears no release.
        {"self.screen:Destroy()", "a | down up | ", {"OnObjectMouseEnter a", "OnObjectMouseDown a", "OnBeforeDestroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        CScriptedGameScreen* screen = Screen();
        const std::weak_ptr<void> life = screen->GetLifeToken();
        scripts_->ExpectClean(std::string("hooks.OnObjectMouseDown = function(self) ") + c.how + " end");
        Strings entries = Entries([&] { EXPECT_EQ(Play(c.frames), c.heard); });
        EXPECT_TRUE(LuaErrors(entries).empty()) << testing::PrintToString(entries);
        if (!life.expired()) {
            EXPECT_TRUE(screen->IsDestroy());
            Play("| | | | | | | |");
        }
        EXPECT_TRUE(life.expired());
        scripts_->ExpectClean("hooks = {}");
        TakeCalls();
    }
}

} // namespace
