/*
 * Keeps the player's texts in one of two stores, and whether table_ is set decides which one
 * SetString, HasString and GetString use. Until Load that is the map strings_; Load empties it and
 * switches to the loader's table, or to an EmptyTable when there is none. SetLoader therefore has
 * to come before Load, and texts set before Load are lost. The built-in texts appear only once
 * AddDefaults or Load has run.
 */
#include "foundation/StringTable.h"

#include "foundation/LogWriter.h"

#include <utility>

namespace PelorinEngine {
namespace {

const std::pair<const char*, const char*> kDefaults[] = {
    {"NO_SOUND_CARD", "Sound card is not detected.\nThe game will continue without audio."},
    {"WARNING", "Warning"},
    {"ERRORS", "Error"},
    {"RESOLUTION_NOT_SUPPORTED", "Your current screen resolution is not supported. The game will be closed."},
    {"FORCING_FULLSCREEN",
     "Your current screen resolution is not supported for windowed game mode.\nGame will be switched to full "
     "screen mode."},
    {"FORCING_WINDOW",
     "Your current screen resolution is not supported for full screen game mode.\nGame will be switched to "
     "windowed mode."},
    {"CANNOT_SWITCH_WINDOWED", "The game can't be switched to windowed mode.\nYour screen resolution is not supported."},
    {"FULLSCREEN_NOT_SUPPORTED", "Your screen resolution is not supported for full screen mode."},
};

// Stands in for a file that gave nothing, so the table is "loaded" either way.
class EmptyTable final : public ILoadedStringTable {
public:
    // The pointer refers to the text held in the map, so it is good only until that entry is
    // changed; CStringTable::GetString copies it at once.
    const char* GetString(const char* name) const override {
        const auto it = strings_.find(name);
        return it != strings_.end() ? it->second.c_str() : nullptr;
    }
    void AddString(const char* name, const char* text) override { strings_[name] = text; }

private:
    std::map<std::string, std::string> strings_;
};

} // namespace

CStringTable& CStringTable::GetInstance() {
    static CStringTable table;
    return table;
}

void CStringTable::AddDefaults() {
    for (const auto& [key, text] : kDefaults)
        if (!HasString(key))
            SetString(key, text);
}

void CStringTable::SetLoader(TableLoader loader) { loader_ = std::move(loader); }

void CStringTable::Load(const std::string& path) {
    strings_.clear();
    table_.reset();
    if (loader_)
        table_ = loader_(path);
    else
        CLogWriter::GetInstance().Warning("No string table reader for '" + path + "'");
    // Covers both a missing loader and a loader that returned null; from here on table_ is set.
    if (!table_)
        table_ = std::make_shared<EmptyTable>();
    // Must follow the choice of table: run earlier, the texts would land in the map, which is no
    // longer consulted.
    AddDefaults();
}

void CStringTable::SetString(const std::string& key, const std::string& text) {
    if (table_)
        table_->AddString(key.c_str(), text.c_str());
    else
        strings_[key] = text;
}

bool CStringTable::HasString(const std::string& key) const {
    if (table_)
        return table_->GetString(key.c_str()) != nullptr;
    return strings_.count(key) != 0;
}

std::string CStringTable::GetString(const std::string& key) const {
    if (table_) {
        // A null result falls through to the marker, without a look in strings_.
        if (const char* text = table_->GetString(key.c_str()))
            return text;
    } else {
        const auto it = strings_.find(key);
        if (it != strings_.end())
            return it->second;
    }
    return "# NO STR #" + key;
}

} // namespace PelorinEngine
