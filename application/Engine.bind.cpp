// The engine object and the build's kind, as the global script module gives them.

#include "EntityManager/Entity.h"
#include "EntityManager/EntityManager.h"
#include "EntityManager/EntityRef.h"
#include "application/BuildKind.h"
#include "application/Engine.h"
#include "platform/pgeVector.h"
#include "script/ScriptIndex.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

bool IsDebugMode() { return kDebugBuild; }
bool IsSurveyBuild() { return kSurveyBuild; }
bool IsBuildForCustomerMode() { return kCustomerBuild; }
bool IsMacOSX() { return false; }

CEngine& Engine() {
    CEngine* engine = GetEngine();
    if (!engine)
        throw std::logic_error("the engine does not exist");
    return *engine;
}

float GetDeviceWidth() { return Engine().GetFullScreenWidth(); }
float GetDeviceHeight() { return Engine().GetFullScreenHeight(); }

pgeVector GetMousePos() {
    pgeVector position;
    Engine().GetPge()->Input_GetMousePos(&position.x, &position.y);
    return position;
}

// Scripts look once a frame: a key that went down in this frame counts as down, so a press
// and release that came in the same frame is still seen.
bool GetKeyState(double key) {
    const int code = static_cast<int>(CheckedScriptIndex(key, 256, "key code", "0..255"));
    PGE* pge = Engine().GetPge();
    return pge->Input_GetKeyState(code) || pge->Input_KeyDown(code);
}

float GetRandomFloat(float min, float max) { return Engine().GetPge()->Random_Float(min, max); }

EntityManager& Entities() {
    EntityManager* manager = Engine().GetEntityManager();
    if (!manager)
        throw std::logic_error("the entity manager does not exist");
    return *manager;
}

void SetFocusTo(CEntity* entity) { Entities().PushFocus(entity); }
void ReleaseFocus(CEntity* entity) { Entities().PopFocus(entity); }

// Into [0, 2π) in 32-bit steps of 2π; the result is given back, as scripts cannot see the
// number change in place. Numbers that are no angle come back as they are.
float FixAngle(float angle) {
    constexpr float kTwoPi = 6.2831855f;
    if (!std::isfinite(angle))
        return angle;
    // Far from zero a step of 2π no longer changes a float: bring it near first.
    if (std::fabs(angle) >= 1.0e6f)
        angle = std::fmod(angle, kTwoPi);
    while (angle < 0.0f)
        angle += kTwoPi;
    while (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

void RegisterEngineFunctions() {
    luabind::module(GetScriptManager().GetState())[
        luabind::class_<CEngine>("Engine")
            .def("SetCursor", &CEngine::SetCursorSpriteName)
            .def("GetCursor", &CEngine::GetCursorSpriteName),
        luabind::def("GetEngine", &GetEngine),
        luabind::def("IsDebugMode", &IsDebugMode),
        luabind::def("IsSurveyBuild", &IsSurveyBuild),
        luabind::def("IsBuildForCustomerMode", &IsBuildForCustomerMode),
        luabind::def("IsMacOSX", &IsMacOSX),
        luabind::def("GetDeviceWidth", &GetDeviceWidth),
        luabind::def("GetDeviceHeight", &GetDeviceHeight),
        luabind::def("GetMousePos", &GetMousePos),
        luabind::def("Input_GetKeyState", &GetKeyState),
        luabind::def("GetRandomFloat", &GetRandomFloat),
        luabind::def("SetFocusTo", &SetFocusTo),
        luabind::def("ReleaseFocus", &ReleaseFocus),
        luabind::def("fix_angle", &FixAngle)
    ];
}

const bool kQueued = QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterEngineFunctions);

} // namespace
} // namespace PelorinEngine
