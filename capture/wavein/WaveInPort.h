#pragma once
// The wave-in calls that capture makes, the listing's included, gathered in one
// table so that a test can put a device of its own in place of the system's.
// Every call made through CapturePort() is watched (capture/base/WatchedPort.h),
// so a stop can give up on any of them. Windows code only.

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>

struct WaveInPort {
    decltype(&waveInOpen) Open;
    decltype(&waveInPrepareHeader) Prepare;
    decltype(&waveInUnprepareHeader) Unprepare;
    decltype(&waveInAddBuffer) Add;
    decltype(&waveInStart) Start;
    decltype(&waveInReset) Reset;
    decltype(&waveInClose) Close;
    // The listing: how many devices there are, a device's caps (its name),
    // and the driver's answers about a device (its endpoint identifier).
    decltype(&waveInGetNumDevs) DeviceCount;
    decltype(&waveInGetDevCapsW) DeviceCaps;
    decltype(&waveInMessage) Message;
};

// The system's own wave-in functions.
const WaveInPort& SystemWaveIn();

// What capture calls: the installed table, watched.
const WaveInPort& CapturePort();

// Installs the table that CapturePort forwards to (the system's to begin with).
// For tests, while capture is closed; the table must outlive its use.
void UseCapturePort(const WaveInPort& port);
