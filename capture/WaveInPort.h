#pragma once
// The wave-in calls that capture makes, gathered in one table so that a test
// can put a device of its own in place of the system's. Every call made
// through CapturePort() is watched (DriverCallWatch.h). Windows code only.

#include "capture/DriverCallWatch.h"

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
};

// The system's own wave-in functions.
const WaveInPort& SystemWaveIn();

// What capture calls: the installed table, watched.
const WaveInPort& CapturePort();

// Installs the table that CapturePort forwards to (the system's to begin with).
// For tests, while capture is closed; the table must outlive its use.
void UseCapturePort(const WaveInPort& port);
