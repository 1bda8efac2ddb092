#pragma once
// The one driver call under way on the capture thread, wave-in or audio engine
// alike: while one lasts, DriverCallStartedMs says since when, so that a stop
// can tell a driver that does not return from the program's own work.
// Windows code only.

#include <cstdint>

// Marks one call as under way for as long as it lasts (capture thread).
class CDriverCallMark {
public:
    CDriverCallMark();
    ~CDriverCallMark();
    CDriverCallMark(const CDriverCallMark&) = delete;
    CDriverCallMark& operator=(const CDriverCallMark&) = delete;
};

// GetTickCount64 at the start of the call under way, or 0 when none is. Any thread.
uint64_t DriverCallStartedMs();
