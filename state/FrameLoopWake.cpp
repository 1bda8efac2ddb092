#include "state/FrameLoopWake.h"

HANDLE FrameLoopWakeEvent() {
    // A function-local static is made once even when two threads ask at once.
    static const HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return event;
}

void WakeFrameLoop() {
    const HANDLE event = FrameLoopWakeEvent();
    if (event != nullptr) SetEvent(event);
}
