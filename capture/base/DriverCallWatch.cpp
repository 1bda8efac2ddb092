#include "capture/base/DriverCallWatch.h"

#include <windows.h>

namespace {

// The calling thread's watch, set by CWatchedThread. The marks are made inside
// the watched tables' functions, which have the system's signatures and so
// cannot be handed their run: the thread's own slot is how they find it.
thread_local CDriverCallWatch* ThreadWatch = nullptr;

}  // namespace

CWatchedThread::CWatchedThread(CDriverCallWatch& watch) : Outer(ThreadWatch) { ThreadWatch = &watch; }

CWatchedThread::~CWatchedThread() { ThreadWatch = Outer; }

// Only this thread writes its watch, so what it finds needs no ordering.
CDriverCallMark::CDriverCallMark()
    : Watch(ThreadWatch), Found(Watch != nullptr ? Watch->CallStartedMs.load(std::memory_order_relaxed) : 0) {
    if (Watch != nullptr && Found == 0) Watch->CallStartedMs.store(GetTickCount64(), std::memory_order_release);
}

CDriverCallMark::~CDriverCallMark() {
    if (Watch != nullptr) Watch->CallStartedMs.store(Found, std::memory_order_release);
}
