#pragma once
// The one console: collects script log lines and script error messages, and keeps the
// command names, history and height that scripts set. It draws nothing and reads no
// input; the application hides it at start-up.

#include "EntityManager/Entity.h"
#include "script/ConsoleLines.h"

#include <deque>
#include <string>
#include <vector>

namespace PelorinEngine {

class CConsole final : public CEntity {
public:
    static constexpr float kZ = 10000.0f;
    static constexpr float kLayer = 100.0f;
    static constexpr unsigned kDefaultHeight = 100;

    void Update(float dt) override;
    void Render() override;

    // Adds the line and writes it to the log at level Info.
    void Print(const std::string& text);
    // Adds the line without a log entry.
    void Log(const std::string& text);
    // Each name is kept once.
    void RegisterCommand(const std::string& name);
    void ClearHistory();
    void SetHeight(unsigned height) { height_ = height; }

    const std::deque<std::string>& GetLines() const { return lines_.Get(); }
    const std::vector<std::string>& GetCommandNames() const { return commandNames_; }
    const std::vector<std::string>& GetHistory() const { return history_; }
    int GetHistoryPosition() const { return historyPosition_; }
    unsigned GetHeight() const { return height_; }

private:
    friend CConsole* GetConsole();
    // Nothing in the engine fills the history; tests do, to see "ClearHistory" empty it.
    friend struct ConsoleTestAccess;

    // Only the getter creates it; it starts with the lines printed before it existed.
    CConsole();
    // Only the entity manager deletes it, through its CEntity owner.
    ~CConsole() override;

    ConsoleLines lines_;
    std::vector<std::string> commandNames_;
    std::vector<std::string> history_;
    int historyPosition_ = 0;
    unsigned height_ = kDefaultHeight;
};

// The console, created on the first call (it needs an entity manager, which owns it; null
// while there is none). Creation sets the Lua global "Console" and calls the scripts'
// "RegisterConsoleCommands".
CConsole* GetConsole();

} // namespace PelorinEngine
