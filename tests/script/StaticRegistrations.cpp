// The second module that queues registrations at static initialisation, deliberately out of
// slot order; ScriptRegistrationTest checks how they ran.

#include "RegistrationProbe.h"

namespace {

using Order = PelorinEngine::ScriptRegistrationOrder;

const bool kVideo = scripttest::QueueProbe<Order::RegisterVideoEntityBindings>("ProbeVideoEntity");
const bool kTimer = scripttest::QueueProbe<Order::RegisterTimerBindings>("ProbeTimer");
const bool kText = scripttest::QueueProbe<Order::RegisterTextEntityBindings>("ProbeTextEntity");

} // namespace
