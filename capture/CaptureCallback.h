#pragma once
// The per-buffer steps of capture: what happens to one buffer that the device
// has handed back. Windows code only.

#include <windows.h>
#include <mmsystem.h>

inline constexpr WORD CaptureBitsPerSample = 16;

// Bytes in each of the two capture buffers: CaptureBlockLength samples.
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

// For WIM_DATA with param1 = the returned header, unless capture is closing:
// unprepare, analyse what was recorded, then prepare and queue the header again.
// Every other message is ignored. When instance is not 0 it points to a
// BufferOutcome, which is filled in. Runs on the capture thread; the wave-in
// calls go through CapturePort().
void CALLBACK CaptureCallback(HWAVEIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2);
