#pragma once
// The wave-in calls that capture makes, gathered in one table so that a test
// can put a device of its own in place of the system's. Every call made
// through CapturePort() is watched: while one is under way, DriverCallStartedMs
// says since when, so that a stop can tell a driver that does not return from
// the program's own work. Windows code only.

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

// GetTickCount64 at the start of the call under way, or 0 when none is.
uint64_t DriverCallStartedMs();
