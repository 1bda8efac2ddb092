/*
 * Holds the start time of the current driver call in one atomic, set and zeroed by the mark's
 * lifetime. Marks must not nest: the inner one's end would zero the time for both.
 */
#include "capture/DriverCallWatch.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<uint64_t> CallStartedMs{0};

}  // namespace

CDriverCallMark::CDriverCallMark() { CallStartedMs.store(GetTickCount64(), std::memory_order_release); }

CDriverCallMark::~CDriverCallMark() { CallStartedMs.store(0, std::memory_order_release); }

uint64_t DriverCallStartedMs() { return CallStartedMs.load(std::memory_order_acquire); }
