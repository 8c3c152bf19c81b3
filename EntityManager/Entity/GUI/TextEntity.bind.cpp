// "CTextEntity" and its factories. An entity made with the script constructor belongs to the
// script and its collector deletes it; the factories' entities belong to the entity manager
// and scripts hold checked handles on them.

#include "EntityManager/Entity/GUI/TextEntity.h"
#include "EntityManager/EntityRef.h"
#include "foundation/StringHelpers.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace PelorinEngine {
namespace {

// Pages go into a Lua table in reading order under the keys 1, 2, 3 and so on, as Lua's ipairs and
// length operator expect. No pages give an empty table, not nil.
luabind::object ExplodeTextToTable(const CTextEntity& entity, const std::string& text, float width, float height) {
    luabind::object pages = luabind::newtable(GetScriptManager().GetState());
    int index = 1;
    for (const std::string& page : entity.ExplodeText(text, width, height))
        pages[index++] = page;
    return pages;
}

// The second argument is a string table key, which the factory looks up before it creates the
// entity.
EntityRef<CTextEntity> Create(const std::string& fontName, const std::string& key) {
    return MakeEntityRef(CreateTextEntity(fontName, key));
}

// The text is shown exactly as given, with no string table lookup.
EntityRef<CTextEntity> CreateWithoutLocalization(const std::string& fontName, const std::string& text) {
    return MakeEntityRef(CreateTextEntityWOLocalization(fontName, text));
}

} // namespace

// Needs the script state to exist. luabind copies from the base classes while it registers a
// derived one, so CGUIControl and CRenderClipper must be registered before this runs; the order
// value passed to the queue below has to respect that.
void RegisterTextEntityBindings() {
    using luabind::class_;
    using Text = CTextEntity;
    // The two GetWidth entries are told apart by their argument count: with a string they measure
    // that string, without one they answer for the entity's own text or border. Colours cross from
    // scripts as hex strings and are converted here, so the C++ setters see only integers. The
    // lambdas also fix a single signature where a method is overloaded.
    luabind::module(GetScriptManager().GetState())[
        class_<Text, luabind::bases<CGUIControl, CRenderClipper>>("CTextEntity")
            .def(luabind::constructor<const std::string&>())
            .def("SetFont", &Text::SetFont)
            .def("SetText", &Text::SetText)
            .def("GetText", &Text::GetText)
            .def("EnableClipping", &Text::EnableClipping)
            .def("SetTextAlignment", &Text::SetTextAlignment)
            .def("GetHeight", &Text::GetHeight)
            .def("GetTextHeight", &Text::GetTextHeight)
            .def("GetWidth", +[](const Text& t, const std::string& text) { return t.GetWidth(text); })
            .def("GetWidth", +[](const Text& t) { return t.GetWidth(); })
            .def("SetTracking", &Text::SetTracking)
            .def("GetTracking", &Text::GetTracking)
            .def("SetBorderSize", &Text::SetBorderSize)
            .def("SetColor", +[](Text& t, const std::string& hex) { t.SetColor(HexStringToInt(hex)); })
            .def("SetScale", &Text::SetTextScale)
            .def("GetScale", &Text::GetTextScale)
            .def("SetVisible", +[](Text& t, bool visible) { t.SetVisible(visible); })
            .def("SetSpacing", &Text::SetSpacing)
            .def("GetSpacing", &Text::GetSpacing)
            .def("ExplodeText", &ExplodeTextToTable)
            .def("SetAutoScale", &Text::SetAutoScale)
            .def("SetHighlightColor", +[](Text& t, const std::string& hex) { t.SetHighlightColor(HexStringToInt(hex)); }),
        luabind::def("CreateTextEntityWOLocalization", &CreateWithoutLocalization),
        luabind::def("CreateTextEntity", &Create)
    ];
}

namespace {

// Initialising this constant while the program loads is what queues the registration. Only the
// function pointer is handed over at that point, so no script state is needed yet.
const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterTextEntityBindings, &RegisterTextEntityBindings);

} // namespace

} // namespace PelorinEngine
