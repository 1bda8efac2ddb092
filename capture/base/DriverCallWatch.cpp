/*
 * Publishes the start time of the driver call under way through one shared atomic, which marks set
 * and clear and any thread may read.
 */
#include "capture/base/DriverCallWatch.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<uint64_t> CallStartedMs{0};
// The watched thread's id, 0 while no thread is watched.
std::atomic<DWORD> WatchedThread{0};

bool MarksCount() {
    const DWORD watched = WatchedThread.load(std::memory_order_acquire);
    return watched == 0 || watched == GetCurrentThreadId();
}

}  // namespace

CDriverCallMark::CDriverCallMark() : Counted(MarksCount()) {
    if (Counted) CallStartedMs.store(GetTickCount64(), std::memory_order_release);
}

// Uses the answer taken at construction, so a mark that set the time also clears it, even if the
// watched thread changed in between.
CDriverCallMark::~CDriverCallMark() {
    if (Counted) CallStartedMs.store(0, std::memory_order_release);
}

void WatchDriverCallsOfThisThread() { WatchedThread.store(GetCurrentThreadId(), std::memory_order_release); }

uint64_t DriverCallStartedMs() { return CallStartedMs.load(std::memory_order_acquire); }
