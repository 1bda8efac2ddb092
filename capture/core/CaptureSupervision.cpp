/*
 * Decides the capture thread's next step from a CaptureWatch and the current time. The Note
 * functions record events in the watch, and DecideCapture only reads it, so each event must be
 * noted before the next decision.
 */
#include "capture/core/CaptureSupervision.h"

#include <algorithm>
#include <iterator>

namespace {

// Indexed by misses; the last entry holds for every larger count.
constexpr int64_t RetryDelays[] = {0, 1000, 1000, 1000, 1000, 1000, 2000, 3000, 4000, 5000};

}  // namespace

CaptureDecision DecideCapture(const CaptureWatch& watch, bool stopRequested, int64_t nowMs) {
    if (stopRequested) return {CaptureAction::Stop, 0};
    if (watch.DeviceOpen) {
        // Opened at 10000 with nothing delivered, the deadline is 14000; after a delivery at 12000
        // it is 13500.
        const int64_t stallAt = watch.LastDeliveryMs + (watch.Delivered ? CaptureStallMs : CaptureFirstBlockMs);
        if (watch.Faulted || nowMs >= stallAt) return {CaptureAction::GiveUpDevice, 0};
        return {CaptureAction::Keep, stallAt};
    }
    if (nowMs >= watch.NextAttemptMs) return {CaptureAction::ReopenNow, 0};
    return {CaptureAction::WaitUntil, watch.NextAttemptMs};
}

int64_t RetryDelayMs(int32_t misses) {
    // The clamp keeps the index inside the table: 12 misses read entry 9, 5000 ms.
    const int32_t last = static_cast<int32_t>(std::size(RetryDelays)) - 1;
    return RetryDelays[std::clamp(misses, 0, last)];
}

void NoteOpened(CaptureWatch& watch, int64_t nowMs) {
    watch.DeviceOpen = true;
    watch.Faulted = false;
    watch.Delivered = false;
    watch.LastDeliveryMs = nowMs;
}

void NoteOpenFailed(CaptureWatch& watch, int64_t nowMs) {
    ++watch.Misses;
    watch.NextAttemptMs = nowMs + RetryDelayMs(watch.Misses);
}

void NoteDelivery(CaptureWatch& watch, int64_t nowMs) {
    watch.LastDeliveryMs = nowMs;
    watch.Delivered = true;
    watch.Misses = 0;
}

void NoteFault(CaptureWatch& watch) {
    // A fault noted with no device open is dropped, so it cannot count against the next one.
    if (watch.DeviceOpen) watch.Faulted = true;
}

void NoteGivenUp(CaptureWatch& watch, int64_t nowMs) {
    // A device that was delivering is tried again at once; one that stalled
    // without ever delivering counts as a miss like a failed open.
    watch.DeviceOpen = false;
    watch.Faulted = false;
    watch.Delivered = false;
    // Read before the count rises: after a delivery Misses is 0, so the retry is immediate, and a
    // failed open then makes it 2 and waits 1000 ms.
    watch.NextAttemptMs = nowMs + RetryDelayMs(watch.Misses);
    ++watch.Misses;
}

void NoteDevicesChanged(CaptureWatch& watch, int64_t nowMs) {
    if (!watch.DeviceOpen) watch.NextAttemptMs = std::min(watch.NextAttemptMs, nowMs);
}
