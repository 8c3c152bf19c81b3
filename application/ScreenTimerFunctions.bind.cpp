// "Timer" and "TimerDoString": script work scheduled on a given timer, or on the current
// screen's timer when none is given. The global "Timer" is this function; the timer class of
// the same name stays registered, so timers handed to scripts keep their members.

#include "EntityManager/Timer.h"
#include "application/GameManager.h"
#include "game/ScreenEx.h"
#include "script/ScriptManager.h"

#include <luabind/luabind.hpp>

#include <stdexcept>
#include <string>

namespace PelorinEngine {
namespace {

Timer& ChooseTimer(Timer* given, const char* function) {
    if (given)
        return *given;
    IScreenEx* current = GetGameManager().GetCurrentScreen();
    auto* screen = dynamic_cast<CScreenEx*>(current);
    if (!screen)
        throw std::runtime_error(std::string(function) + ": no timer given and no current screen");
    return screen->GetTimer();
}

// Runs once, on the first tick after the delay; the timer alone holds the action.
void Schedule(Timer& timer, float delay, ActionCallback callback) {
    timer.AddAction(delay, false, 0.0f, Timer::kOneTickDuration, std::move(callback));
}

void CallLater(const std::string& function, float delay, Timer* timer) {
    Schedule(ChooseTimer(timer, "Timer"), delay, [function] { GetScriptManager().CallFunction(function); });
}

void RunLater(const std::string& code, float delay, Timer* timer) {
    Schedule(ChooseTimer(timer, "TimerDoString"), delay, [code] { GetScriptManager().DoString(code); });
}

void RegisterScreenTimerFunctions() {
    using luabind::def;
    luabind::module(GetScriptManager().GetState())[
        def("Timer", &CallLater),
        def("Timer", +[](const std::string& function, float delay) { CallLater(function, delay, nullptr); }),
        def("TimerDoString", &RunLater),
        def("TimerDoString", +[](const std::string& code, float delay) { RunLater(code, delay, nullptr); })
    ];
}

const bool kQueued =
    QueueScriptRegistration(ScriptRegistrationOrder::RegisterGlobalScriptModule, &RegisterScreenTimerFunctions);

} // namespace
} // namespace PelorinEngine
