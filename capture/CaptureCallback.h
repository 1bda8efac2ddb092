#pragma once
// The per-buffer steps of capture: what happens to one buffer that the device
// has handed back. Windows code only.

#include <windows.h>
#include <mmsystem.h>

inline constexpr WORD CaptureBitsPerSample = 16;

// Bytes in each of the two capture buffers: CaptureBlockLength samples.
DWORD CaptureBufferBytes();

// For WIM_DATA with param1 = the returned header, unless capture is closing:
// unprepare, analyse what was recorded, then prepare and queue the header again.
// Every other message is ignored. Runs on the capture thread.
void CALLBACK CaptureCallback(HWAVEIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2);
