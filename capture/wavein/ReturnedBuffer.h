#pragma once
// The per-buffer steps of capture: what happens to one buffer that the device
// has handed back. Windows code only.

#include "analysis/SampleStream.h"
#include "capture/core/RunFlags.h"

#include <windows.h>
#include <mmsystem.h>

inline constexpr WORD CaptureBitsPerSample = 16;

// Bytes in each capture buffer: CaptureBufferLength samples.
DWORD CaptureBufferBytes();

// The two fields the driver's thread writes while a header is queued, read
// with acquire loads: the done bit, once seen, shows the recorded bytes and
// the samples it announces.
DWORD HeaderFlags(const WAVEHDR& header);
DWORD HeaderBytesRecorded(const WAVEHDR& header);

// What one returned buffer brought, for the capture thread to judge its device by.
struct BufferOutcome {
    bool Filled = false;      // it came back with recorded sound
    bool CallFailed = false;  // unprepare, prepare or add reported an error
};

// One header the device has handed back, unless the run is closing:
// unprepare, hand what was recorded to samples, then prepare and queue the
// header again. Runs on the capture thread; the wave-in calls go through
// CapturePort().
BufferOutcome TakeReturnedBuffer(HWAVEIN device, WAVEHDR& header, const CRunFlags& run, ISampleSink& samples);
