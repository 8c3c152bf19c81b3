/*
 * Collects registration functions during static initialisation and runs them in batches once the
 * script manager needs its Lua state. QueueScriptRegistration adds to the pending list;
 * RunPendingScriptRegistrations takes the whole list, sorted, and calls each entry. An entry runs
 * once: it has left the queue before its call, so a failed one is logged and not tried again.
 */
#include "script/ScriptRegistrationQueue.h"

#include "foundation/LogWriter.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

namespace PelorinEngine {
namespace {

// Constant-initialised, so static registrations of any module may reach it first.
ScriptRegistrationQueue* g_queue = nullptr;

void DestroyQueue() {
    delete g_queue;
    // Cleared so that a later GetInstance makes a new queue instead of returning the deleted one.
    g_queue = nullptr;
}

} // namespace

ScriptRegistrationQueue& ScriptRegistrationQueue::GetInstance() {
    if (!g_queue) {
        g_queue = new ScriptRegistrationQueue();
        std::atexit(&DestroyQueue);
    }
    return *g_queue;
}

void ScriptRegistrationQueue::Push(ScriptRegistrationOrder order, Registration registration) {
    pending_.push_back({order, std::move(registration)});
}

std::vector<ScriptRegistrationQueue::Entry> ScriptRegistrationQueue::TakeAll() {
    std::vector<Entry> taken;
    taken.swap(pending_);
    // Stable because entries may share an order: two modules queue under
    // RegisterGlobalScriptModule and keep their queue order.
    std::stable_sort(taken.begin(), taken.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    return taken;
}

bool QueueScriptRegistration(ScriptRegistrationOrder order, ScriptRegistrationQueue::Registration registration) {
    ScriptRegistrationQueue::GetInstance().Push(order, std::move(registration));
    return true;
}

void RunPendingScriptRegistrations() {
    ScriptRegistrationQueue& queue = ScriptRegistrationQueue::GetInstance();
    if (queue.Empty())
        return;
    // Registrations enter the script manager themselves; the queue is already empty then.
    const std::vector<ScriptRegistrationQueue::Entry> batch = queue.TakeAll();
    for (const ScriptRegistrationQueue::Entry& entry : batch) {
        // Recorded before the call, so Ran() also lists registrations that threw.
        queue.RecordRun(entry.order);
        // One broken binding module must not keep the others from scripts.
        try {
            entry.run();
        } catch (const std::exception& e) {
            CLogWriter::GetInstance().Error("Script registration " + std::to_string(static_cast<int>(entry.order)) +
                                            " failed: " + e.what());
        }
    }
}

} // namespace PelorinEngine
