#pragma once
// The program's own capture thread. The device signals an event whenever it
// hands a buffer back; the thread wakes on it and passes each returned buffer,
// in the order they were queued, to CaptureCallback. Wave-in functions may not
// be called from inside the device's own callback, which is why the buffers are
// taken here instead.

#include <windows.h>
#include <mmsystem.h>

// Starts the thread for an open device whose notification is waveEvent.
// False when the thread could not be made; nothing is left running then.
bool StartCaptureThread(HWAVEIN device, HANDLE waveEvent);

// Wakes the thread and waits for it to end. Afterwards no buffer is being
// handled and none will be. Does nothing when no thread runs.
void StopCaptureThread();
