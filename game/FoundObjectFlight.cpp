/*
 * Sends a found object from its place in the level to the task panel and does the bookkeeping at
 * both ends. The start tells the task, builds scale and position keys or lets the level's
 * additional logic move the object, then queues two timer actions and lists the object as flying.
 * That list links the two halves: the timer actions touch only an object still on it, and the
 * arrival takes the object off. Script calls can destroy the level or the object, so a life token
 * and an entity reference taken beforehand are checked after them.
 */
#include "game/FoundObjectFlight.h"

#include "EntityManager/Entity/Effector/AnimationEffector.h"
#include "EntityManager/Entity/Effector/PositionSpline.h"
#include "EntityManager/EntityManager.h"
#include "foundation/LogWriter.h"
#include "game/GameObject.h"
#include "game/LevelScreen.h"
#include "game/PlayField.h"
#include "game/ScriptedGameScreen.h"
#include "platform/PGEHost.h"
#include "platform/pgeVector.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <memory>
#include <optional>
#include <string>

namespace PelorinEngine {
namespace {

constexpr int kOpacityChannel = 4;
constexpr int kScaleChannel = 5;
constexpr float kFlightZ = 215.0f;
// Equal to kFlightStart, so the particles appear when the object begins to move and not during the
// first pulse.
constexpr float kTailDelay = 1.0f;
// Equal to kFlightStart + kFlightLength (1.0 + 0.8) and to the time of the last scale key, so the
// arrival runs as the curve ends; change them together.
constexpr float kArrivalDelay = 1.8f;
constexpr float kFlightStart = 1.0f;
constexpr float kFlightLength = 0.8f;
constexpr unsigned kCurveSteps = 15;
constexpr float kCurveSpread = 256.0f;
constexpr float kArcHeight = 240.0f;
constexpr float kFadeTime = 0.3f;

const char kTailFile[] = "Data/Particles/MoveTail.psi";
const char kTailSprite[] = "ZoneHighlightParticle";

// The single-precision factor multiplied out in double precision, stored as float.
float Times(float s, float factor) { return static_cast<float>(static_cast<double>(s) * static_cast<double>(factor)); }

// Follows Lua's own rule: nil, no value and false count as false, so a script that returns 0 still
// takes the flight over.
bool IsTruthy(const luabind::object& value) {
    const int type = luabind::type(value);
    return type != LUA_TNIL && type != LUA_TNONE && !(type == LUA_TBOOLEAN && !luabind::object_cast<bool>(value));
}

luabind::object PanelScript(const CLevelScreen& level) {
    CScriptedGameScreen* panel = level.GetPanel();
    return panel ? panel->GetAssociatedLuaObject() : luabind::object();
}

// The panel's caption position for the task; (0, 0) when the panel script fails to name one.
pgeVector TaskTextPosition(const CLevelScreen& level, const std::string& key) {
    const luabind::object result = GetScriptManager().CallMethodForResult(PanelScript(level), "GetTaskTextPos", key);
    // The type test turns away nil, numbers and tables, but a userdata may hold another class, so
    // the cast can still throw.
    if (luabind::type(result) == LUA_TUSERDATA) {
        try {
            return luabind::object_cast<pgeVector>(result);
        } catch (const std::exception&) {
            // Not a vector: the flight ends at the origin, as after an error.
        }
    }
    return pgeVector(0.0f, 0.0f);
}

// Queues the effector with the entity manager, attached to the object, and starts it.
void StartEffector(std::unique_ptr<CAnimationEffector> effector, CGameObject& object) {
    // Taken before the move, which empties the unique_ptr; the manager owns the effector
    // afterwards.
    CAnimationEffector* raw = effector.get();
    raw->AttachTo(&object);
    EntityManager::Require().AddPending(std::move(effector));
    raw->OnRegistered();
    raw->Play();
}

// The object while it exists, is not destroyed and is still in flight for this level.
CGameObject* StillFlying(const CLevelScreen& level, const EntityRef<CGameObject>& ref) {
    // Being alive is not enough: an object already taken off the flying list is passed over too.
    // The expiry test has to come before Get.
    if (ref.Expired())
        return nullptr;
    CGameObject* object = ref.Get();
    return !object->IsDestroyed() && level.IsFlying(object) ? object : nullptr;
}

} // namespace

void StartFoundObjectFlight(CLevelScreen& level, CGameObject& object) {
    // A repeated report during the flight ends here, before the task is told a second time.
    if (level.IsFlying(&object))
        return;
    const std::string name = object.GetName();
    CTask* task = level.GetTask(name);
    if (!task) {
        CLogWriter::GetInstance().Warning("The found object " + name + " belongs to no task; it does not fly");
        return;
    }
    task->OnObjectFound(name);
    // Copied before the scripts below run, so the caption lookup does not depend on the task
    // pointer still being valid.
    const std::string taskKey = task->GetTextSingular();

    CScriptedGameScreen* panel = level.GetPanel();
    if (CGameObject* bottom = panel ? panel->GetObject("panel_bottom") : nullptr)
        object.SetLayer(bottom->GetLayer());
    else
        CLogWriter::GetInstance().Warning("The panel has no object panel_bottom; the found object " + name +
                                          " keeps its layer");
    object.SetZ(kFlightZ);
    if (EntityManager* manager = object.GetManager())
        manager->MarkDirty();

    // A pulse, a rise while flying and the shrink onto the panel.
    auto effector = std::make_unique<CAnimationEffector>();
    // The keys are multiples of the current scale: an object at 0.5 passes through 0.5, 0.9, 0.5,
    // 0.75 and 0.175 within 1.8 seconds.
    const float s = object.GetScale();
    effector->SetKey(kScaleChannel, 0.0f, s);
    effector->SetKey(kScaleChannel, 0.5f, Times(s, 1.8f));
    effector->SetKey(kScaleChannel, 1.0f, s);
    effector->SetKey(kScaleChannel, 1.4f, Times(s, 1.5f));
    effector->SetKey(kScaleChannel, 1.8f, Times(s, 0.35f));

    const EntityRef<CGameObject> ref(&object);
    const std::weak_ptr<void> levelLife = level.GetLifeToken();
    // An error thrown here leaves the object unlisted and without timer actions, so no arrival
    // follows.
    const luabind::object logic = CallMethodOrThrow(level.GetScriptObject(), "GetAdditionalLogic", {});
    if (levelLife.expired() || ref.Expired())
        return;
    if (IsTruthy(logic)) {
        // The script moves the object itself; the scale keys are not used.
        CallMethodOrThrow(logic, "CreateFlyAnim", {luabind::object(GetScriptManager().GetState(), ref)});
        if (levelLife.expired() || ref.Expired())
            return;
    } else {
        // Read while the object is still attached; Detach comes only after the curve is built.
        const pgeVector start(object.GetScrX(), object.GetScrY());
        const pgeVector end = TaskTextPosition(level, taskKey);
        if (levelLife.expired() || ref.Expired())
            return;
        PGE* pge = pgeInstance();
        // Without an engine instance the spread is 0: control1 then falls on the start and
        // control2 shares the end's x.
        const auto random = [pge] { return pge ? pge->Random_Float(-kCurveSpread, kCurveSpread) : 0.0f; };
        const float r1 = random();
        const float r2 = random();
        const float r3 = random();
        // An end of (400, 700) with r1 = 100 gives (500, 460); for control1, a start of (300, 200)
        // with r2 = -50 and r3 = 20 gives (250, 220).
        const pgeVector control2(end.x + r1, end.y - kArcHeight);
        const pgeVector control1(start.x + r2, start.y + r3);
        MakePositionKeysBySpline(effector.get(), start, control1, end, control2, kCurveSteps, kFlightLength,
                                 kFlightStart);
        StartEffector(std::move(effector), object);
    }

    CLevelScreen* levelPointer = &level;
    level.GetTimer().AddAction(kTailDelay, false, 0.0f, Timer::kOneTickDuration, [levelPointer, ref] {
        if (CGameObject* flying = StillFlying(*levelPointer, ref))
            flying->AddParticleSystem(kTailFile, kTailSprite, true);
    });
    level.GetTimer().AddAction(kArrivalDelay, false, 0.0f, Timer::kOneTickDuration, [levelPointer, ref] {
        if (CGameObject* flying = StillFlying(*levelPointer, ref))
            OnObjectReachedPanel(*levelPointer, *flying);
    });
    // StillFlying rejects unlisted objects, so the object must be on the list before either timer
    // action fires.
    level.AddFlyingObject(&object);
    object.Detach();

    // The flight is fully set up by now, so an error thrown by this script does not cancel it.
    if (!level.HasTaskObjects())
        CallMethodOrThrow(level.GetScriptObject(), "OnLastItemFound", {luabind::object(GetScriptManager().GetState(), name)});
}

void OnObjectReachedPanel(CLevelScreen& level, CGameObject& object) {
    const std::string name = object.GetName();
    CTask* task = level.GetTask(name);
    if (task)
        task->OnFindAnimationEnded(name);
    // The task as it is now; a later change does not reach the panel's copy.
    const std::optional<CTask> arrived = task ? std::optional<CTask>(*task) : std::nullopt;

    // Done before the scripts run, so the empty-list test at the end no longer counts this object.
    level.RemoveFlyingObject(&object);
    if (CPlayField* field = level.GetPlayField())
        object.AttachTo(field);

    const EntityRef<CGameObject> ref(&object);
    const std::weak_ptr<void> levelLife = level.GetLifeToken();
    CScriptManager& scripts = GetScriptManager();
    const luabind::object logic = scripts.CallMethodForResult(level.GetScriptObject(), "GetAdditionalLogic");
    if (levelLife.expired())
        return;
    if (IsTruthy(logic)) {
        scripts.CallMethod(logic, "OnObjectReachPanel", ref.Expired() ? nullptr : ref.Get());
    } else {
        if (arrived)
            scripts.CallMethod(PanelScript(level), "UpdateTaskCaption", *arrived);
        if (levelLife.expired())
            return;
        if (CGameObject* live = ref.Expired() ? nullptr : ref.Get()) {
            auto fade = std::make_unique<CAnimationEffector>();
            fade->SetDestroysOnEnd(true);
            // Starting from the current opacity keeps a half-transparent object from jumping to
            // full before it fades.
            fade->SetKey(kOpacityChannel, 0.0f, live->GetOpacity());
            fade->SetKey(kOpacityChannel, kFadeTime, 0.0f);
            StartEffector(std::move(fade), *live);
        }
        scripts.CallMethod(level.GetScriptObject(), "OnObjectReachPanel", ref.Expired() ? nullptr : ref.Get());
    }
    if (levelLife.expired())
        return;
    // With two objects in the air and none left to find, the first arrival still sees one flying
    // and makes no call; the second one makes it.
    if (!level.HasTaskObjects() && level.GetFlyingObjects().empty())
        scripts.CallMethod(level.GetScriptObject(), "OnAllItemsFound");
}

} // namespace PelorinEngine
