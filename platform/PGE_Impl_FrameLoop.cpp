// The frame loop: events, the frame and render functions paced by the frame timer.
#include "platform/PGE_Impl.h"

#include <memory>

bool PGE_Impl::System_Start() {
    if (!window_.IsOpen() || closed_) {
        PostError("System_Start: System_Initiate wasn't called");
        return false;
    }
    if (!funcs_[PGE_FRAMEFUNC]) {
        PostError("System_Start: No frame function defined");
        return false;
    }
    // Inside a parent window the parent program runs its own event loop and calls us once
    // per frame. Our window's events still arrive only in SDL's queue in this process, which
    // nobody else reads: they are all handled here, before the frame, as the parent's
    // dispatch would have done between two calls.
    if (parent_)
        DispatchWaitingEvents();
    ++nesting_;
    active_ = true;
    window_.ShowSystemCursor(!hideMouse_);
    for (;;) {
        if (parent_ && closed_)
            break;
        host::WindowEvent event;
        if (!parent_ && window_.PollEvent(event)) {
            HandleEvent(event);
            if (closed_)
                break;
            continue;
        }
        if (!active_ && !dontSuspend_) {
            clock_->SleepMs(1);
            continue;
        }
        // Two frames never start in the same millisecond.
        while (timer_.Measure(clock_->NowMs()) < 1) {
        }

        if (timer_.Due(governorWait_)) {
            if (timer_.StartFrame(clock_->NowMs()))
                UpdatePowerStatus();
            UpdateMouseOver();
            if (funcs_[PGE_FRAMEFUNC]())
                break;
            if (funcs_[PGE_RENDERFUNC])
                funcs_[PGE_RENDERFUNC]();
            if (governorOn_) {
                if (!governor_)
                    governor_ = std::make_unique<FrameRateGovernor>();
                governorWait_ = governor_->Update(clock_->NowMs() - timer_.FrameStart(), timer_.FrameTime());
            }
            if (parent_)
                break;
            ClearInputQueue();
        } else if (timer_.CanSleep()) {
            clock_->SleepMs(1);
        }
    }
    ClearInputQueue();
    if (--nesting_ == 0)
        active_ = false;
    return true;
}

void PGE_Impl::DispatchWaitingEvents() {
    host::WindowEvent event;
    while (!closed_ && window_.PollEvent(event))
        HandleEvent(event);
}
