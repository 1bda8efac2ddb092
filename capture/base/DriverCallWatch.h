#pragma once
// The one driver call under way on the capture thread, wave-in or audio engine
// alike: while one lasts, DriverCallStartedMs says since when, so that a stop
// can tell a driver that does not return from the program's own work.
// Windows code only.
//
// Other threads may make the same calls (a test's own thread, the enumerator's
// notification thread). Once a thread is watched, only its marks count, so such a call can neither hide the capture thread's blocked
// call from a stop nor pass for one.

#include <cstdint>

// Marks one call as under way for as long as it lasts.
class CDriverCallMark {
public:
    CDriverCallMark();
    ~CDriverCallMark();
    CDriverCallMark(const CDriverCallMark&) = delete;
    CDriverCallMark& operator=(const CDriverCallMark&) = delete;

private:
    bool Counted = false;
};

// Makes the calling thread the one whose calls are watched (the capture
// thread, at its start). Until a thread is watched, every thread's marks count.
void WatchDriverCallsOfThisThread();

// GetTickCount64 at the start of the watched call under way, or 0 when none is.
// Any thread.
uint64_t DriverCallStartedMs();
