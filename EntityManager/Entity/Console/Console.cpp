/*
 * Builds the single console on the first GetConsole call, hands it to the entity manager and keeps
 * a plain pointer to it for later calls. Lines printed earlier are taken over by the constructor;
 * later ones arrive through the printer set at creation. The destructor undoes both links, so a
 * later call can build a new console.
 */
#include "EntityManager/Entity/Console/Console.h"

#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "foundation/LogWriter.h"
#include "script/ScriptManager.h"

#include <algorithm>
#include <memory>

namespace PelorinEngine {
namespace {

// Plain: the entity manager owns the console, and its destructor clears this.
CConsole* g_console = nullptr;

// A line printed while an entity manager exists makes the console, which then shows it.
const bool kMakesItselfOnPrint = (SetConsoleMaker([] { return GetConsole() != nullptr; }), true);

} // namespace

CConsole::CConsole() : lines_(TakeEarlyConsoleLines()) { SetName("app_console"); }

CConsole::~CConsole() {
    if (g_console == this) {
        g_console = nullptr;
        // The printer captured this console as a raw pointer, so it has to go before the object
        // does.
        SetConsolePrinter({});
    }
}

// Always hidden, so there is nothing to update.
void CConsole::Update(float) {}

void CConsole::Render() {}

void CConsole::Print(const std::string& text) {
    lines_.Add(text);
    CLogWriter::GetInstance().Info(text);
}

void CConsole::Log(const std::string& text) { lines_.Add(text); }

void CConsole::RegisterCommand(const std::string& name) {
    if (std::find(commandNames_.begin(), commandNames_.end(), name) == commandNames_.end())
        commandNames_.push_back(name);
}

void CConsole::ClearHistory() {
    historyPosition_ = 0;
    history_.clear();
}

CConsole* GetConsole() {
    if (g_console)
        return g_console;
    EntityManager* manager = EntityManager::GetCurrent();
    if (!manager)
        return nullptr;

    CConsole* console = new CConsole();
    manager->AddPending(std::unique_ptr<CEntity>(console));
    console->OnRegistered();
    // From here on a nested GetConsole call returns this console instead of making a second one;
    // the script call below may print and get here again.
    g_console = console;

    console->SetZ(CConsole::kZ);
    console->SetLayer(CConsole::kLayer);
    console->Stop();
    console->SetVisible(false);
    console->UpdateRenderRegistration();
    SetConsolePrinter([console](const std::string& text) { console->Print(text); });

    CScriptManager& scripts = GetScriptManager();
    // The global comes first so that the script function can already register its commands through
    // it.
    SetScriptGlobal("Console", luabind::object(scripts.GetState(), MakeEntityRef(console)));
    scripts.CallFunction("RegisterConsoleCommands");
    return console;
}

} // namespace PelorinEngine
