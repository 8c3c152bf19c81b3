#pragma once
// The binding modules' registration functions, queued at static initialisation and run just
// before the Lua state is next used.

#include <functional>
#include <vector>

namespace PelorinEngine {

// The fixed place of each binding module's registration: a drain runs them in this order
// whatever order the static initialisers happened to queue them in.
enum class ScriptRegistrationOrder : int {
    RegisterTimerBindings = 1,
    RegisterAnimationBindings,
    RegisterRenderClipperBindings,
    RegisterEntityBindings,
    RegisterCompositionElementBindings,
    RegisterCompositionSequenceBindings,
    RegisterMouseHolderBindings,
    RegisterAnimationEffectorExBindings,
    RegisterAnimationEffectorBindings,
    RegisterGUIControlBindings,
    RegisterSliderBindings,
    RegisterCheckBoxBindings,
    RegisterTextFieldBindings,
    RegisterTextEntityBindings,
    RegisterButtonBindings,
    RegisterListboxBindings,
    RegisterScreenEntityBindings,
    RegisterScreenExBindings,
    RegisterConsoleBindings,
    RegisterScreenControllerBindings,
    RegisterPlayerProfileBindings,
    RegisterGameScreenBindings,
    RegisterScriptedGameScreenBindings,
    RegisterTaskBindings,
    RegisterLevelScreenBindings,
    RegisterGameStateBindings,
    RegisterPlayFieldBindings,
    RegisterGameObjectBindings,
    RegisterParticleSystemEntityBindings,
    RegisterSoundEntityBindings,
    RegisterMusicEntityBindings,
    RegisterVoiceEntityBindings,
    RegisterGlobalScriptModule,
    RegisterProfilesManagerBindings,
    RegisterDesktopUtilityBindings,
    RegisterVideoEntityBindings,
};

class ScriptRegistrationQueue {
public:
    using Registration = std::function<void()>;

    struct Entry {
        ScriptRegistrationOrder order;
        Registration run;
    };

    // Created by the first static registration; destroyed at process exit.
    static ScriptRegistrationQueue& GetInstance();

    void Push(ScriptRegistrationOrder order, Registration registration);
    bool Empty() const { return pending_.empty(); }

    // Hands over everything queued so far, sorted by order (queue order among equals), and
    // leaves the queue empty.
    std::vector<Entry> TakeAll();

    // Every registration run so far in this process, in the order they ran.
    const std::vector<ScriptRegistrationOrder>& Ran() const { return ran_; }
    void RecordRun(ScriptRegistrationOrder order) { ran_.push_back(order); }

private:
    ScriptRegistrationQueue() = default;

    std::vector<Entry> pending_;
    std::vector<ScriptRegistrationOrder> ran_;
};

// Queues a registration; always true, so a module can keep the result in a static flag and
// have the call made during static initialisation.
bool QueueScriptRegistration(ScriptRegistrationOrder order, ScriptRegistrationQueue::Registration registration);

// Runs what is queued now; a registration queued meanwhile waits for the next call.
void RunPendingScriptRegistrations();

} // namespace PelorinEngine
