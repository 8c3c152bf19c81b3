/*
 * Carries the game from construction to exit and keeps the Lua scripts told along the way. The
 * constructor fixes the screen sizes and script globals; Init loads strings, players and
 * resources, then hands over to the scripts. Once scriptsReady_ is set, the focus, screen mode and
 * message handlers call script functions. Each frame counts down a pending cursor and runs the
 * game timer. Cursors are built once per name and cached until the resources behind them are
 * purged. Exit requests meet in OnExit, which saves and sets quit_ for the frame callback to
 * return.
 */
#include "application/GameApp.h"

#include "EntityManager/Entity/Console/Console.h"
#include "application/GameManager.h"
#include "application/MouseHolder.h"
#include "EntityManager/EntityRef.h"
#include "platform/pgeAnimation.h"
#include "foundation/DisplayModes.h"
#include "foundation/LogWriter.h"
#include "foundation/StringTable.h"
#include "host/desktop/Process.h"
#include "host/fs/PathResolver.h"
#include "host/zip/ArchiveSettings.h"
#include "platform/PGEHost.h"
#include "platform/pgeResourceManager.h"
#include "profiles/PlayerProfilesManager.h"
#include "script/ScriptArchive.h"
#include "script/ScriptManager.h"

#include <fstream>
#include <optional>
#include <set>

namespace PelorinEngine {
namespace {

constexpr int kConsoleKey = 192;

} // namespace

void RegisterGameAppBindings();

GameApp::GameApp() {
    designWidth_ = 1024.0f;
    designHeight_ = 768.0f;
    wideViewWidth_ = 1366.0f;
    wideViewHeight_ = 768.0f;
    ChooseDisplayMode(1024.0f, 768.0f, fullScreenWidth_, fullScreenHeight_);

    CScriptManager& scripts = GetScriptManager();
    RunPendingScriptRegistrations();
    // Scripts get the design size, 1024 by 768, and not the full-screen size chosen above, which
    // may differ.
    SetScriptGlobal("SCR_W", luabind::object(scripts.GetState(), designWidth_));
    RunPendingScriptRegistrations();
    SetScriptGlobal("SCR_H", luabind::object(scripts.GetState(), designHeight_));

    // The script archive's secrets lie beside the data pack's.
    SetScriptArchiveSettings(pge_->Resource_MakePath(host::kArchiveSettingsFile));
    GetGameManager();
}

// Runs before the base destructors, so the resource manager and the platform still exist while the
// cursor cache is emptied. The profiles manager holds a bare pointer to profileHost_, which dies
// with this object, so it is taken back first; profileHost_ is null when Init stopped before
// LoadPlayers.
GameApp::~GameApp() {
    if (profileHost_)
        GetPlayerProfilesManager().SetHost(nullptr);
    GetGameManager().DetachScreens();
    cursorCache_.clear();
    cursorResourceIds_.clear();
    // The Lua state outlives the application.
    SetScriptGlobal("APP", luabind::object());
    SetScriptGlobal("MouseHolder", luabind::object());
}

// With an empty script the purge still happens and nothing is loaded in its place. No cursor is
// current afterwards, so the caller has to set one again.
void GameApp::LoadBuiltInResources() {
    pgeResourceManager* resources = GetResourceManager();
    if (!resources)
        return;
    // Cursor records point at the manager's animations: none may outlive the purge.
    currentCursor_.reset();
    cursorCache_.clear();
    resources->Purge();
    if (builtInResourceScript_.empty())
        return;
    resources->ChangeScript(builtInResourceScript_.data(), static_cast<uint32_t>(builtInResourceScript_.size()));
    resources->PrecacheGroupOne();
}

bool GameApp::Init() {
    // The defaults go in first because the failure message below looks up "ERRORS" before
    // Strings.txt has been loaded.
    CStringTable::GetInstance().AddDefaults();
    if (!CApplication::Init())
        return false;
    // Without its first script the game has no screens at all: an empty window that stays
    // open tells the player nothing.
    if (const std::optional<std::string>& failure = GetGameManager().GetFirstScriptFailure()) {
        CLogWriter::GetInstance().Error("The game's first script can't be loaded; the game ends.");
        ShowMessageBox(CStringTable::GetInstance().GetString("ERRORS"),
                       "The game's scripts can't be loaded.\nScript archive " + *failure +
                           "\nThe game will be shut down.");
        return false;
    }
    CStringTable::GetInstance().Load("Data\\Strings.txt");
    // The game starts with the cursor it draws itself, so the system's pointer is hidden along
    // with the change of mode.
    if (cursorDisplayMode_ != DrawnCursor) {
        cursorDisplayMode_ = DrawnCursor;
        pge_->System_SetStateBool(PGE_HIDEMOUSE, true);
    }
    LoadPlayers();

    // From here on the handlers call into the scripts; DisplayMessage, for one, stops using the
    // plain message box.
    scriptsReady_ = true;
    // Must come before APP is set: luabind can convert this pointer only once the GameApp class is
    // registered.
    RegisterGameAppBindings();
    SetScriptGlobal("APP", this);
    if (CConsole* console = GetConsole())
        console->Hide();
    if (CMouseHolder* holder = CMouseHolder::GetInstance())
        SetScriptGlobal("MouseHolder", luabind::object(GetScriptManager().GetState(), MakeEntityRef(holder)));
    GetScriptManager().CallFunction("InitResources");
    pge_->System_SetStateBool(PGE_DONTSUSPEND, true);
    pge_->System_SetStateBool(PGE_TEXTURECLAMP, false);
    LoadBuiltInResources();
    // Set after the built-in resources are loaded, since loading them clears the current cursor
    // and the cache.
    SetCustomCursor("CursorDefault");
    // Comes last, so the scripts start with the players, the resources and the default cursor in
    // place.
    GetScriptManager().CallFunction("StartApplication");
    return true;
}

// The host is set before the profiles are loaded. A non-null profileHost_ also tells OnExit and
// the screen mode handlers that the profiles manager is ready for use.
void GameApp::LoadPlayers() {
    profileHost_ = std::make_unique<CProfileHost>(*this);
    PlayerProfilesManager& players = GetPlayerProfilesManager();
    players.SetHost(profileHost_.get());
    players.SetListPath("Saves\\Players.xml");
    players.LoadProfiles();
}

bool GameApp::OnFrame(float dt) {
    // The key only sets the console running; it stays hidden, since it draws nothing.
    if (pge_->Input_KeyDown(kConsoleKey)) {
        if (CConsole* console = GetConsole()) {
            console->Go();
            console->SetVisible(true);
            console->UpdateRenderRegistration();
        }
    }
    if (!timedCursorName_.empty()) {
        // The time step is already multiplied by the time scale: at a scale of 0.5, a cursor timed
        // for 2 seconds appears after 4 real ones.
        timedCursorCountdown_ -= dt;
        if (timedCursorCountdown_ <= 0.0f) {
            timedCursorCountdown_ = 0.0f;
            const std::string name = std::move(timedCursorName_);
            // A moved-from string has no specified content, and a name left here would start the
            // countdown again on the next frame.
            timedCursorName_.clear();
            SetCustomCursor(name);
        }
    }
    GetGameManager().UpdateTimer(dt);
    return CApplication::OnFrame(dt);
}

bool GameApp::OnRender() {
    CApplication::OnRender();
    return false;
}

bool GameApp::OnFocusLost() {
    CApplication::OnFocusLost();
    if (scriptsReady_) {
        GetScriptManager().CallFunction("AppFocusLost");
        // The loop runs on until the game timer's next tick, so the scripts see the loss
        // take effect before the game suspends.
        pge_->System_SetStateBool(PGE_DONTSUSPEND, true);
        // The action looks the engine up when it runs instead of keeping this pointer, so a tick
        // after the engine's end does nothing.
        GetGameManager().GetTimer().AddAction(0.0f, false, 0.0f, -1.0f, [] {
            if (CEngine* engine = GetEngine())
                engine->GetPge()->System_SetStateBool(PGE_DONTSUSPEND, false);
        });
    }
    return false;
}

bool GameApp::OnFocusGain() {
    CApplication::OnFocusGain();
    if (scriptsReady_)
        GetScriptManager().CallFunction("AppFocusGain");
    return false;
}

bool GameApp::OnExitRequest() {
    OnExit();
    // The answer is false because the loop ends another way: OnPgeFrame returns quit_ after the
    // frame.
    return false;
}

void GameApp::OnExit() {
    // A script that asks to exit while the exit is running must not start it again.
    if (exiting_)
        return;
    exiting_ = true;
    // This only marks the end. The engine stays alive for the script call and the saving below.
    quit_ = true;
    // Stored as 1 or 0, the form ConfigurePge reads back when it sets up the window.
    pge_->Ini_SetInt("SYSTEM", "Windowed", pge_->System_GetStateBool(PGE_WINDOWED) ? 1 : 0);
    GetScriptManager().CallFunction("PerformExit");
    // Saved after the scripts' PerformExit, so what they change in the players there is kept.
    if (profileHost_)
        GetPlayerProfilesManager().SavePlayers();
    // The flag covers nested calls only; a later exit request runs the whole sequence again.
    exiting_ = false;
}

void GameApp::DisplayMessage(const std::string& title, const std::string& text) {
    if (scriptsReady_)
        GetScriptManager().CallFunction("DisplayMessage", title, text);
    else
        ShowMessageBox(title, text);
}

// A full-screen switch also reports a wide-screen change, so scripts get both calls and the
// current player's two mode fields are refreshed together. Without a current player only the
// scripts are told.
void GameApp::OnFullScreenChanged() {
    if (scriptsReady_)
        GetScriptManager().CallFunction("FullScreenChange");
    OnWideScreenChanged();
    if (profileHost_)
        if (const auto player = GetPlayerProfilesManager().GetCurrPlayer())
            player->FullScreenMode = !pge_->System_GetStateBool(PGE_WINDOWED);
}

void GameApp::OnWideScreenChanged() {
    if (scriptsReady_)
        GetScriptManager().CallFunction("WideScreenChange");
    if (profileHost_)
        if (const auto player = GetPlayerProfilesManager().GetCurrPlayer())
            player->WideScreenMode = pge_->System_GetStateBool(PGE_ALTERNATIVESIZE);
}

void GameApp::SetCustomCursor(const std::string& name) {
    if (currentCursor_ && currentCursor_->GetName() == name)
        return;
    // A new name gets an empty slot that is filled below. The record is kept even when no
    // animation was found, so that name is not looked up again until the cache is cleared.
    auto& cached = cursorCache_[name];
    if (!cached) {
        pgeAnimation* animation = nullptr;
        if (pgeResourceManager* resources = GetResourceManager())
            animation = resources->GetAnimation(name);
        if (animation)
            animation->Play();
        // These names get a system cursor cut from their own animation's picture. CursorActive
        // takes the standard hand; CursorDefault and names not listed keep the arrow.
        static const std::set<std::string> kFromResources = {
            "CursorGlass", "CursorLeft", "CursorRight", "CursorUp", "CursorDown", "CursorRightUp",
            "CursorRightDown", "CursorLeftUp", "CursorLeftDown", "CursorTalk"};
        PGEHost* host = pgeHost();
        pgeCursor system = host ? host->System_GetStandardCursor(pgeStandardCursor::Arrow) : nullptr;
        bool drawBeside = true, owned = false;
        if (name == "CursorActive") {
            system = host ? host->System_GetStandardCursor(pgeStandardCursor::Hand) : nullptr;
        } else if (name == "CursorDefault") {
            drawBeside = false;
        } else if (kFromResources.count(name)) {
            system = MakeHardwareCursor(name, animation);
            // Only a cursor made from a picture is marked as owned; the standard ones belong to
            // the platform.
            owned = true;
        }
        cached = std::make_shared<CCursor>(name, animation, system, drawBeside, owned);
    }
    ApplyCustomCursor(cached);
}

// Returns null when the name has no nonzero resource id or when the animation, its texture or the
// host is missing. The id only decides whether a cursor is made; the picture comes from the
// animation's texture.
pgeCursor GameApp::MakeHardwareCursor(const std::string& name, pgeAnimation* animation) {
    const auto id = cursorResourceIds_.find(name);
    PGEHost* host = pgeHost();
    if (id == cursorResourceIds_.end() || id->second == 0 || !animation || !host || !animation->GetTexture())
        return nullptr;
    float x = 0, y = 0, w = 0, h = 0, hotX = 0, hotY = 0;
    animation->GetTextureRect(&x, &y, &w, &h);
    animation->GetHotSpot(&hotX, &hotY);
    // The sizes are cut to whole pixels below, so a width of 0.5 would become 0.
    if (w < 1.0f || h < 1.0f)
        return nullptr;
    const pgeCursor cursor = host->System_CreateCursor(animation->GetTexture(), static_cast<int>(x), static_cast<int>(y),
                                                       static_cast<int>(w), static_cast<int>(h), static_cast<int>(hotX),
                                                       static_cast<int>(hotY));
    if (!cursor && !toldNoHardwareCursor_) {
        // One warning is enough, as other names may fail the same way.
        toldNoHardwareCursor_ = true;
        CLogWriter::GetInstance().Warning("Hardware cursors cannot be made here (\"" + name +
                                          "\"): the hardware cursor mode shows the standard arrow");
    }
    return cursor;
}

// Holds one pending cursor: a second call replaces the first, and an empty name cancels it. With
// zero or negative seconds the switch comes on the next frame. A direct SetCustomCursor in between
// does not stop the countdown.
void GameApp::SetTimedCursor(const std::string& name, float seconds) {
    timedCursorName_ = name;
    timedCursorCountdown_ = seconds;
}

float GameApp::GetCurrentTime() const { return pge_->Timer_GetTime(); }
bool GameApp::IsFullScreen() const { return !pge_->System_GetStateBool(PGE_WINDOWED); }
bool GameApp::IsWideScreen() const { return pge_->System_GetStateBool(PGE_ALTERNATIVESIZE); }

void GameApp::Minimize() {
    if (PGEHost* platform = pgeHost(); platform && platform->GetWindow().IsOpen())
        platform->GetWindow().Minimize();
}

void GameApp::OpenUrlFromFile(const std::string& path) {
    std::string address;
    // Only a result of Address reaches the desktop's handler. A file that cannot be opened is
    // passed over silently, while one without an address is logged.
    switch (ReadWebAddressFile(path, address)) {
    case WebAddressRead::Unopened:
        return;
    case WebAddressRead::NoAddress:
        CLogWriter::GetInstance().Warning("OpenUrlFromFile: " + path + " does not hold a web address");
        return;
    case WebAddressRead::Address:
        host::OpenWithDefaultHandler(address);
        return;
    }
}

// Null when no engine exists or when it is of another class. The cast also fails while CEngine's
// own constructor or destructor runs, as the object is not a GameApp then.
GameApp* GetGameApp() { return dynamic_cast<GameApp*>(GetEngine()); }

} // namespace PelorinEngine
