#pragma once
// When the capture thread keeps its source open, when it lets it go and when it
// tries to open it again; the same for every kind of source (a wave-in device,
// the audio engine's playback or endpoint; "device" below means any of them,
// and a "buffer" each delivery of samples). Portable: times are milliseconds on one steady
// clock, and the thread that owns a CaptureWatch is the only one that reads or
// writes it (the capture thread).

#include <cstdint>

// No filled buffer for this long means the device has stopped delivering:
// about nine block periods of 170.7 ms.
inline constexpr int64_t CaptureStallMs = 1500;

// A device just opened needs longer for its first buffer: the audio path fills
// first (under Wine that alone takes about 1.5 s).
inline constexpr int64_t CaptureFirstBlockMs = 4000;

// How long a stop waits for a driver call that does not return.
inline constexpr int64_t CaptureStopLimitMs = 2000;

enum class CaptureAction {
    Keep,          // the device delivers: wait for buffers until UntilMs, the stall deadline
    GiveUpDevice,  // the device stalled or failed: close it
    ReopenNow,     // no device, and the time to try has come: open the chosen source
    WaitUntil,     // no device: sleep until UntilMs, then decide again
    Stop,          // capture is ending: close whatever is open and end the thread
};

struct CaptureDecision {
    CaptureAction Action = CaptureAction::ReopenNow;
    int64_t UntilMs = 0;  // for Keep and WaitUntil; 0 otherwise
};

struct CaptureWatch {
    bool DeviceOpen = false;
    // A driver call on the open device reported an error, or the device
    // announced that it closed. Cleared by the next open.
    bool Faulted = false;
    // The open device has handed back a filled buffer.
    bool Delivered = false;
    // The open device's latest filled buffer, or its open if none came yet.
    int64_t LastDeliveryMs = 0;
    // Opens and devices given up since the latest filled buffer: how far the
    // back-off has gone.
    int32_t Misses = 0;
    // The earliest time a closed device may be opened again.
    int64_t NextAttemptMs = 0;
};

CaptureDecision DecideCapture(const CaptureWatch& watch, bool stopRequested, int64_t nowMs);

// The pause before the next open after misses attempts in a row came to nothing:
// none after a device that was delivering, 1 s for the first few, then 2 s up to 5 s.
int64_t RetryDelayMs(int32_t misses);

// What happened, written into the watch by the capture thread as it happens.
void NoteOpened(CaptureWatch& watch, int64_t nowMs);
void NoteOpenFailed(CaptureWatch& watch, int64_t nowMs);
void NoteDelivery(CaptureWatch& watch, int64_t nowMs);
void NoteFault(CaptureWatch& watch);
void NoteGivenUp(CaptureWatch& watch, int64_t nowMs);
// The system's devices changed: with no device open, the one waited for may
// have come, so the next open is tried at once, the back-off kept as it was.
void NoteDevicesChanged(CaptureWatch& watch, int64_t nowMs);
