#include "application/Engine.h"

#include "EntityManager/CountBase.h"
#include "audio/AudioManager.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/Entity/Animation/ScriptAnimations.h"
#include "EntityManager/Entity/GUI/GUIControl.h"
#include "EntityManager/Entity/FontLookup.h"
#include "EntityManager/Entity/SpriteLookup.h"
#include "EntityManager/Entity/Video/VideoEntity.h"
#include "EntityManager/Entity/Video/VideoMask.h"
#include "foundation/LogWriter.h"
#include "foundation/MessageBox.h"
#include "foundation/StringTable.h"
#include "foundation/SystemReport.h"
#include "foundation/TextConvert.h"
#include "host/desktop/FileCopy.h"
#include "host/fs/AtomicFile.h"
#include "host/fs/FileIO.h"
#include "host/ini/IniFile.h"
#include "host/desktop/Process.h"
#include "host/gpu/VideoDevice.h"
#include "host/zip/ArchiveSettings.h"
#include "platform/pgeResourceManager.h"
#include "platform/pgeStringTable.h"
#include "script/ScriptErrorRepeats.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

namespace PelorinEngine {
namespace {

CEngine* g_engine = nullptr;

// Boolean state 7 stands for nothing on this platform, which ignores states it does not know;
// the engine switches it off at start-up all the same.
constexpr pgeBoolState kUnassignedBoolState7 = static_cast<pgeBoolState>(7);

// Runs one engine callback; an exception is logged and the frame goes on.
template <typename Call>
bool Guarded(const char* where, Call call, bool fallback) {
    if (!g_engine)
        return fallback;
    try {
        return call(*g_engine);
    } catch (const std::exception& e) {
        CLogWriter::GetInstance().Error(std::string(where) + ": " + e.what());
    } catch (...) {
        CLogWriter::GetInstance().Error(std::string(where) + ": unknown exception");
    }
    return fallback;
}

// The pack's password comes from the archive settings beside the executable and goes
// nowhere else.
void AttachDataPack(PGE& pge, const std::string& pack) {
    if (pack.empty())
        return;
    const std::optional<std::string> password = host::ReadDataPackPassword(pge.Resource_MakePath());
    if (!password) {
        CLogWriter::GetInstance().Error("Archive settings: DataPackPassword is missing");
        return;
    }
    // A game without the pack runs from loose files alone; the false answer is enough.
    pge.Resource_AttachPack(pack.c_str(), password->c_str());
}

// The resource scripts of the running engine, or null. The lookups installed at start-up go
// through GetEngine, so they never reach an engine that has ended.
pgeResourceManager* LiveResources() {
    const CEngine* engine = GetEngine();
    return engine ? engine->GetResourceManager() : nullptr;
}

} // namespace

CEngine* GetEngine() { return g_engine; }

CEngine::CEngine() : pge_(pgeCreate()) {
    g_engine = this;
    CStringTable::GetInstance().SetLoader(&pgeStringTable::Open);
    // Controls hit-test against the engine's mouse copy, which the game may move in a frame.
    SetGUIPointerSource([] {
        const CEngine* engine = GetEngine();
        return engine ? pgeVector(engine->GetMouseX(), engine->GetMouseY()) : pgeVector();
    });
    // Entries made before the engine opens its log land in the player's folder as soon
    // as that folder is known.
    CLogWriter& log = CLogWriter::GetInstance();
    log.SetSystemReport([] { return CollectSystemReport(host::DescribeVideoDevice()); });
    log.SetDefaultFolder([] {
        const CEngine* engine = GetEngine();
        return engine ? engine->GetUserDataFolder() : std::string();
    });
}

CEngine::~CEngine() {
    if (entityManager_) {
        entityManager_.reset();
        CLogWriter::GetInstance().Info("EntityManager is destroyed: " + std::to_string(CCountBase::GetLiveCount()));
    }
    // The entities' scripts were the last to run: an error still being counted gets its count.
    GetScriptErrorRepeats().Flush();
    // The videos are gone with their entities; their decoding threads go now.
    ShutDownVideoManager();
    // Before the textures and the platform they draw with go.
    DeleteAllScriptAnimations();
    if (audioManager_) {
        audioManager_.reset();
        CLogWriter::GetInstance().Info("AudioManager is destroyed: " + std::to_string(CTrack::GetLiveCount()));
    }
    if (resourceManager_) {
        resourceManager_->FreeAllResources();
        resourceManager_->Purge();
        resourceManager_.reset();
        CLogWriter::GetInstance().Info("ResourceManager is destroyed.");
    }
    if (pge_) {
        pge_->System_Shutdown();
        CLogWriter::GetInstance().Info("Graphic engine is shutdown.");
        pge_->Resource_RemoveAllPacks();
        pge_->Release();
        pge_ = nullptr;
    }
    if (g_engine == this) {
        g_engine = nullptr;
        SetGUIPointerSource(nullptr);
    }
}

bool CEngine::OnFrame(float) { return false; }
bool CEngine::OnRender() { return false; }
bool CEngine::OnGfxRestore() { return true; }
bool CEngine::OnFocusLost() { return false; }
bool CEngine::OnFocusGain() { return false; }
bool CEngine::OnExitRequest() { return true; }
bool CEngine::OnSessionLock() { return true; }
bool CEngine::OnSessionUnlock() { return true; }

void CEngine::Run() {
    pge_->Random_Seed(0);
    pge_->System_Start();
}

bool CEngine::OnPgeFrame() {
    Guarded("Frame", [](CEngine& engine) {
        PGE* pge = engine.pge_;
        const float dt = pge->Timer_GetDelta() * engine.timeScale_;
        pge->Input_GetMousePos(&engine.mouseX_, &engine.mouseY_);
        if (engine.entityManager_)
            engine.entityManager_->Update(dt);
        if (engine.audioManager_)
            engine.audioManager_->Update(dt);
        engine.OnFrame(dt);
        return false;
    }, false);
    // A frame that failed still ends the loop only when the game asked to quit.
    return g_engine ? g_engine->quit_ : true;
}

bool CEngine::OnPgeRender() {
    return Guarded("Render", [](CEngine& engine) {
        PGE* pge = engine.pge_;
        if (pge->Gfx_BeginScene()) {
            pge->Gfx_Clear(0xFF000000);
            if (engine.entityManager_)
                engine.entityManager_->Render();
            engine.OnRender();
            pge->Gfx_EndScene();
        }
        return false;
    }, false);
}

namespace {

// A line of a damaged file as the log can show it: printable ASCII, not too long.
std::string Shown(std::string_view line) {
    constexpr std::size_t kShownBytes = 60;
    std::string shown;
    for (const char c : line.substr(0, kShownBytes))
        shown += c >= ' ' && c <= '~' ? c : '?';
    if (line.size() > kShownBytes)
        shown += "...";
    return shown;
}

} // namespace

void CEngine::CheckSettingsFile(const std::string& path) {
    // As large as the settings reader takes: past that it reads nothing either.
    host::ReadOptions options;
    options.maxBytes = std::size_t{16} << 20;
    std::string text;
    const host::ReadStatus status = host::ReadWholeFile(path, text, options);
    if (status == host::ReadStatus::Missing)
        return;
    if (status == host::ReadStatus::Failed) {
        CLogWriter::GetInstance().Warning("The settings file \"" + path +
                                          "\" could not be read; the settings take their defaults");
        return;
    }
    if (const auto stray = host::IniFile::FirstStrayLine(text))
        CLogWriter::GetInstance().Warning("The settings file \"" + path + "\" is damaged: line " +
                                          std::to_string(stray->number) + " (\"" + Shown(stray->text) +
                                          "\") is neither a section, a key nor a comment; the settings it "
                                          "does not give take their defaults");
}

void CEngine::RemoveInterruptedSaves() {
    for (const std::string& folder : {userDataFolder_, userDataFolder_ + "Saves/"}) {
        const std::size_t removed = host::RemoveStaleTemporaryFiles(folder);
        if (removed > 0)
            CLogWriter::GetInstance().Info("Removed " + std::to_string(removed) +
                                           " temporary file(s) of interrupted saves from \"" + folder + "\"");
    }
}

void CEngine::ConfigurePge() {
    pge_->System_SetStateFunc(PGE_FRAMEFUNC, &CEngine::OnPgeFrame);
    pge_->System_SetStateFunc(PGE_RENDERFUNC, &CEngine::OnPgeRender);
    pge_->System_SetStateFunc(PGE_GFXRESTOREFUNC,
                              [] { return Guarded("GfxRestore", [](CEngine& e) { return e.OnGfxRestore(); }, true); });
    pge_->System_SetStateFunc(PGE_FOCUSLOSTFUNC,
                              [] { return Guarded("FocusLost", [](CEngine& e) { return e.OnFocusLost(); }, false); });
    pge_->System_SetStateFunc(PGE_FOCUSGAINFUNC,
                              [] { return Guarded("FocusGain", [](CEngine& e) { return e.OnFocusGain(); }, false); });
    pge_->System_SetStateFunc(PGE_EXITFUNC,
                              [] { return Guarded("Exit", [](CEngine& e) { return e.OnExitRequest(); }, false); });
    pge_->System_SetStateFunc(PGE_SESSIONLOCKFUNC,
                              [] { return Guarded("SessionLock", [](CEngine& e) { return e.OnSessionLock(); }, true); });
    pge_->System_SetStateFunc(PGE_SESSIONUNLOCKFUNC, [] {
        return Guarded("SessionUnlock", [](CEngine& e) { return e.OnSessionUnlock(); }, true);
    });

    // The player's own copy of the settings is made once and never replaced.
    const bool copied = host::CopyFileIfAbsent(settingsFile_, userDataFolder_ + "application.cfg");

    const std::string iniPath = userDataFolder_ + settingsFile_;
    // A copy just made holds what the shipped file holds: that one is named as the source.
    CheckSettingsFile(copied ? std::filesystem::absolute(settingsFile_).lexically_normal().string() : iniPath);
    pge_->System_SetStateString(PGE_INIFILE, iniPath.c_str());
    // No platform log of its own: an empty name touches nothing on disk.
    pge_->System_SetStateString(PGE_LOGFILE,
                                platformLogFile_.empty() ? nullptr : (userDataFolder_ + platformLogFile_).c_str());
    pge_->System_SetStateString(PGE_ICON, std::to_string(iconId_).c_str());
    pge_->System_SetStateString(PGE_TITLE, WideToUtf8(title_).c_str());

    pge_->System_SetStateInt(PGE_SCREENWIDTH, static_cast<int>(designWidth_));
    pge_->System_SetStateInt(PGE_SCREENHEIGHT, static_cast<int>(designHeight_));
    pge_->System_SetStateInt(PGE_ALTSCREENWIDTH, static_cast<int>(fullScreenWidth_));
    pge_->System_SetStateInt(PGE_ALTSCREENHEIGHT, static_cast<int>(fullScreenHeight_));
    pge_->System_SetStateInt(PGE_WIDEVIEWWIDTH, static_cast<int>(wideViewWidth_));
    pge_->System_SetStateInt(PGE_WIDEVIEWHEIGHT, static_cast<int>(wideViewHeight_));
    pge_->System_SetStateInt(PGE_FPS, static_cast<int>(frameRate_));

    pge_->System_SetStateBool(PGE_WINDOWED, pge_->Ini_GetInt("SYSTEM", "Windowed", 0) != 0);
    pge_->System_SetStateBool(PGE_ALTERNATIVESIZE, pge_->Ini_GetInt("SYSTEM", "Widescreen", 0) != 0);
    pge_->System_SetStateBool(PGE_HIDEMOUSE, pge_->Ini_GetInt("SYSTEM", "SysCursor", 0) == 0);

    pge_->System_SetStateBool(kUnassignedBoolState7, false);
    pge_->System_SetStateBool(PGE_USESOUND, false);
    pge_->System_SetStateBool(PGE_ZBUFFER, true);
}

bool CEngine::Start() {
    audioManager_ = std::make_unique<AudioManager>();
    if (!audioManager_->OpenDevice("global=false"))
        ShowMessageBox("Warning", "Sound Card is not detected.\nThe game will start without audio.", false, nullptr);

    CLogWriter& log = CLogWriter::GetInstance();
    log.SetPath(userDataFolder_ + "Log.txt");
    log.WriteHeader();

    std::string exe;
    int error = 0;
    if (host::ExecutablePath(exe, error))
        log.Info("Executable file: " + exe);
    else
        log.Info("Error checking filename. Returns " + std::to_string(error));
    log.Info("Application name: " + WideToUtf8(title_) + " ( version: " + WideToUtf8(version_) + " Release )");
    RemoveInterruptedSaves();

    if (!pge_->System_Initiate()) {
        log.Error("Error while creating grapchic engine.");
        return false;
    }
    log.Info("Graphic engine init complete.");
    log.Info("Audiosystem is initialised.");
    if (audioManager_->HasDevice()) {
        audioManager_->SetSoundVolume(pge_->Ini_GetFloat("SYSTEM", "SoundVolume", 1.0f));
        audioManager_->SetMusicVolume(pge_->Ini_GetFloat("SYSTEM", "MusicVolume", 0.8f));
        log.Info("Audio device successfully created.");
    } else {
        log.Warning("Audio device was not created. Complete without audio.");
    }
    AttachDataPack(*pge_, dataPack_);
    resourceManager_ = std::make_unique<pgeResourceManager>();
    SetSpriteLookup([](const std::string& name) -> pgeSprite* {
        pgeResourceManager* resources = LiveResources();
        return resources ? resources->GetSprite(name) : nullptr;
    });
    SetFontLookup([](const std::string& name) -> pgeFont* {
        pgeResourceManager* resources = LiveResources();
        return resources ? resources->GetFont(name) : nullptr;
    });
    SetMaskTextureLookup([](const std::string& path) -> pgeTexture {
        pgeResourceManager* resources = LiveResources();
        return resources ? resources->GetTexture(path, 0) : 0;
    });
    entityManager_ = std::make_unique<EntityManager>();
    log.Info("Initialization completed.");
    return true;
}

} // namespace PelorinEngine
