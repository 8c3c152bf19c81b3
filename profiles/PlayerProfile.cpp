/*
 * Writes a player's profile to XML and reads its options back. The constructor loads only the
 * saved progress; the options come in through a separate LoadOptions call. Save builds a new
 * document from the name, version, date, progress and options, and ends it with a checksum of the
 * progress. The text helpers fix how numbers and switches look in the file, and the reading ones
 * accept more forms than the writing ones produce.
 */
#include "profiles/PlayerProfile.h"

#include "foundation/LogWriter.h"
#include "foundation/StringHelpers.h"
#include "foundation/XMLDocument.h"
#include "profiles/ProfileChecksum.h"

#include <charconv>
#include <cstdio>
#include <memory>

namespace PelorinEngine {
namespace {

// Pi divided by 180.
constexpr float kRadiansPerDegree = 0.017453292f;

std::shared_ptr<XMLElement> TextElement(const std::string& name, const std::string& text) {
    auto element = std::make_shared<XMLElement>(name);
    element->text = text;
    return element;
}

// Day.month.year hour:minute:second, all but the year two digits.
std::string DateText(const std::tm& time) {
    char text[48];
    // tm counts months from 0 and years from 1900, so tm_mon 0 prints as 01 and tm_year 100 as
    // 2000.
    std::snprintf(text, sizeof text, "%02d.%02d.%d %02d:%02d:%02d", time.tm_mday, time.tm_mon + 1, time.tm_year + 1900,
                  time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

} // namespace

std::string OptionText(float value) {
    char text[32];
    // Nine significant digits are enough to read any finite float back exactly: 0.5 gives "0.5",
    // and the float nearest 0.1 gives "0.100000001". to_chars ignores the locale, so the decimal
    // mark stays a point. It writes no terminator, hence the string is built up to result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    return std::string(text, result.ptr);
}

std::string OptionText(bool value) { return value ? "1" : "0"; }

std::optional<float> StringToFloat(const std::string& text) {
    const std::size_t d = text.find('d');
    // Only a first "d" that is also the last character marks degrees: "180d" gives about 3.14159,
    // while "180" stays 180.
    if (d != std::string::npos && d + 1 == text.size()) {
        const std::optional<float> degrees = ReadLeadingFloat(std::string_view(text).substr(0, d));
        if (!degrees)
            return std::nullopt;
        return *degrees * kRadiansPerDegree;
    }
    return ReadLeadingFloat(text);
}

std::optional<bool> StringToBool(const std::string& text) {
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    const std::optional<int32_t> number = ReadLeadingInt32(text);
    // An empty optional equals neither number, so unreadable text falls through to nullopt, as
    // does "2".
    if (number == 0 || number == 1)
        return *number == 1;
    return std::nullopt;
}

PlayerProfile::PlayerProfile(std::string name, const std::string& path) : name_(std::move(name)), gameState_(path) {}

void PlayerProfile::SaveOptions(XMLElement& root) const {
    // Formatted once, so both branches below write the same texts.
    const std::pair<const char*, std::string> options[] = {
        {"VolumeMusic", OptionText(VolumeMusic)},         {"VolumeSfx", OptionText(VolumeSfx)},
        {"VolumeVoice", OptionText(VolumeVoice)},         {"FullScreenMode", OptionText(FullScreenMode)},
        {"WideScreenMode", OptionText(WideScreenMode)},   {"CustomCursorMode", OptionText(CustomCursorMode)},
    };
    // In an "Options" element already there, only children that exist are rewritten; an option
    // without a child is not added. Save starts from a new root and so takes the path below.
    if (const auto existing = FirstChildNamed(root, "Options")) {
        for (const auto& child : existing->children)
            for (const auto& [name, text] : options)
                if (child->name == name)
                    child->text = text;
        return;
    }
    auto element = std::make_shared<XMLElement>("Options");
    for (const auto& [name, text] : options)
        element->AddChild(TextElement(name, text));
    root.AddChild(std::move(element));
}

void PlayerProfile::LoadOptions(const std::string& path) {
    XMLDocument document("PlayerProfile");
    // An unreadable file, like one without "Options", leaves every option as it was.
    if (!document.Load(path))
        return;
    const auto options = FirstChildNamed(*document.GetRoot(), "Options");
    if (!options)
        return;
    // A saved "nan" or "inf" is no volume: the option keeps what it had.
    const auto readFloat = [&path](const XMLElement& element, float& option) {
        if (const auto value = StringToFloat(element.text)) {
            option = *value;
            return;
        }
        CLogWriter::GetInstance().Warning("The profile \"" + path + "\" has " + element.name + " \"" + element.text +
                                          "\", which is not a finite number; it stays " + OptionText(option));
    };
    // Text that is no switch, such as "2", keeps the old value, here without a warning.
    const auto readBool = [](const std::string& text, bool& option) {
        if (const auto value = StringToBool(text))
            option = *value;
    };
    // Options are matched by name, so their order is free and unknown names are passed over. An
    // option with no child keeps its value; of repeated children, the last readable one wins.
    for (const auto& child : options->children) {
        if (child->name == "VolumeMusic")
            readFloat(*child, VolumeMusic);
        else if (child->name == "VolumeSfx")
            readFloat(*child, VolumeSfx);
        else if (child->name == "VolumeVoice")
            readFloat(*child, VolumeVoice);
        else if (child->name == "FullScreenMode")
            readBool(child->text, FullScreenMode);
        else if (child->name == "WideScreenMode")
            readBool(child->text, WideScreenMode);
        else if (child->name == "CustomCursorMode")
            readBool(child->text, CustomCursorMode);
    }
}

bool PlayerProfile::Save(const std::string& version, const std::tm& now, std::string* reason) const {
    XMLDocument document("PlayerProfile");
    XMLElement& root = *document.GetRoot();
    root.AddChild(TextElement("Name", name_));
    root.AddChild(TextElement("Version", version));
    root.AddChild(TextElement("ModifyDate", DateText(now)));
    gameState_.WriteData(root);
    // Must be taken between WriteData and SaveOptions, while "Data" is still the last child. The
    // root shares ownership of the element, so the pointer stays good as more children are added.
    const XMLElement* data = root.children.back().get();
    SaveOptions(root);
    // Computed from "Data" alone, so a different name, date or volume gives the same checksum.
    root.AddChild(TextElement("CRC", ChecksumText(ProfileChecksum(data))));
    return document.Save(GetPath(), reason);
}

} // namespace PelorinEngine
