#pragma once
// The two flags of a capture run that every source and the per-buffer steps
// look at, in the order capture/run/CaptureRun.h gives: CaptureClosing, raised by
// the main thread before the stop, and Abandoned, raised when its stop gave up
// on a driver call. Portable.

#include <atomic>
#include <cstdint>

// A test may make its own and raise them as the main thread would.
class CRunFlags {
public:
    // Any thread.
    bool Closing() const { return CaptureClosing.load(std::memory_order_acquire) != 0; }
    bool Abandoned() const { return AbandonedFlag.load(std::memory_order_acquire) != 0; }

    // Main thread.
    void RaiseClosing() { CaptureClosing.store(1, std::memory_order_release); }
    void Abandon() { AbandonedFlag.store(1, std::memory_order_release); }

private:
    std::atomic<int32_t> CaptureClosing{0};
    std::atomic<int32_t> AbandonedFlag{0};
};
