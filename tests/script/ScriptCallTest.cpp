/*
 * Exercises the calls that cross between the engine and Lua: running a file, calling a script
 * function or method, and lending an engine object to scripts. A small C++ class with a virtual
 * method is bound through luabind, so that script classes can derive from it and override the
 * method. The binding is queued during static initialization and has to run before a chunk uses
 * Shape. Results come back mostly through script globals, which the tests read with Global.
 */
#include "ScriptTestSupport.h"

#include <luabind/wrapper_base.hpp>

#include <string>

using namespace scripttest;

namespace {

struct Shape {
    virtual ~Shape() = default;
    virtual std::string Name() const { return "shape"; }
    int sides = 0;
};

struct ShapeWrapper : Shape, luabind::wrap_base {
    std::string Name() const override { return call<std::string>("Name"); }
    // The qualified call skips virtual dispatch. A plain shape->Name() on a wrapper would land in
    // the override again, which asks luabind for Name, finds this default and recurses without
    // end.
    static std::string DefaultName(const Shape* shape) { return shape->Shape::Name(); }
};

const bool kShapeQueued = PelorinEngine::QueueScriptRegistration(
    PelorinEngine::ScriptRegistrationOrder::RegisterEntityBindings, [] {
        luabind::module(PelorinEngine::GetScriptManager().GetState())
            [luabind::class_<Shape, ShapeWrapper>("Shape")
                 .def(luabind::constructor<>())
                 .def("Name", &Shape::Name, &ShapeWrapper::DefaultName)
                 .def_readwrite("sides", &Shape::sides)];
    });

using ScriptCallTest = ScriptTest;

// The chunk names the file with a literal that reads back as the path, whatever it holds.
TEST_F(ScriptCallTest, DoFilePassesThePathExactly) {
    // The nul path is given its length of 9 because a plain literal would stop at the zero. It is
    // split after \0 so that the 1 does not join the octal escape.
    const std::string paths[] = {
        "Data/Scripts/A.lua", "it's.lua", "Data\\Scripts\\B.lua", "two\nlines.lua",
        "x') evil = true --", std::string("nul\0" "1.lua", 9), "bell\a7.lua",
    };
    // Level 2 is the caller of this dofile, so source holds the text of the chunk that DoFile ran.
    Scripts().DoString("real_dofile = dofile "
                       "function dofile(path) received = path source = debug.getinfo(2, 'S').source end");
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Scripts().DoString("received = nil");
        Scripts().DoFile(path);
        EXPECT_EQ(luabind::object_cast<std::string>(Global("received")), path);
    }
    Scripts().DoFile("Data/Scripts/A.lua");
    EXPECT_EQ(luabind::object_cast<std::string>(Global("source")), "dofile('Data/Scripts/A.lua')");
    // evil would be set if the quote in the fifth path had closed the literal.
    EXPECT_TRUE(IsNil("evil"));
    Scripts().DoString("dofile = real_dofile");
    EXPECT_TRUE(NewEntries().empty());
}

TEST_F(ScriptCallTest, CallFunctionPassesBothTexts) {
    Scripts().DoString("function Show(title, text) shown = title .. '|' .. text end");
    Scripts().CallFunction("Show", "Title", std::string("a\0b", 3));
    // "Title|" is 6 bytes and the text with its inner zero 3, hence the length of 9.
    EXPECT_EQ(luabind::object_cast<std::string>(Global("shown")), std::string("Title|a\0b", 9));
}

// Tables and instances of script classes derived from bound classes alike.
TEST_F(ScriptCallTest, CallMethodPassesTheObjectAsSelf) {
    // Shape.__init builds the C++ part of the instance, so it has to run before self.sides is
    // written. Mark then raises 4 to 5.
    Scripts().DoString("plain = {} function plain:Mark() self.marked = true end "
                       "class 'Square' (Shape) "
                       "function Square:__init() Shape.__init(self) self.sides = 4 end "
                       "function Square:Mark() self.sides = self.sides + 1 end "
                       "square = Square()");
    Scripts().CallMethod(Global("plain"), "Mark");
    Scripts().CallMethod(Global("square"), "Mark");
    EXPECT_TRUE(Global("plain")["marked"] == true);
    EXPECT_EQ(luabind::object_cast<Shape*>(Global("square"))->sides, 5);
    EXPECT_TRUE(NewEntries().empty());
}

TEST_F(ScriptCallTest, ScriptOverrideOfBoundVirtualIsCalledFromCpp) {
    Scripts().DoString("class 'Circle' (Shape) "
                       "function Circle:__init() Shape.__init(self) end "
                       "function Circle:Name() return 'circle of ' .. Shape.Name(self) end "
                       "class 'Blob' (Shape) "
                       "function Blob:__init() Shape.__init(self) end "
                       "circle, blob = Circle(), Blob()");
    // The raw pointers stay valid because the globals circle and blob keep the instances alive.
    // Circle's Name goes into Lua and back through DefaultName, while Blob has no Name of its own
    // and gets DefaultName directly.
    const Shape* circle = luabind::object_cast<Shape*>(Global("circle"));
    const Shape* blob = luabind::object_cast<Shape*>(Global("blob"));
    EXPECT_EQ(circle->Name(), "circle of shape");
    EXPECT_EQ(blob->Name(), "shape");
    EXPECT_TRUE(NewEntries().empty());
}

// The global refers to the engine's object: changes show on both sides and the script's
// collector never frees it.
TEST_F(ScriptCallTest, SetScriptGlobalLendsTheObject) {
    Shape engineShape;
    PelorinEngine::SetScriptGlobal("lent", &engineShape);
    Scripts().DoString("lent.sides = 6 name = lent:Name()");
    EXPECT_EQ(engineShape.sides, 6);
    EXPECT_EQ(luabind::object_cast<std::string>(Global("name")), "shape");
    // Drops the script's reference and forces a full collection. An object owned by Lua would be
    // destroyed here, and engineShape lives on the C++ stack.
    Scripts().DoString("lent = nil collectgarbage('collect')");
    EXPECT_EQ(engineShape.sides, 6);
    EXPECT_TRUE(NewEntries().empty());
}

} // namespace
