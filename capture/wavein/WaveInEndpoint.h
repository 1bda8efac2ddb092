#pragma once
// Which audio engine endpoint a wave-in device is, as its driver says, so that
// a recording device is known by the identifier the system keeps for it and
// named by the endpoint's full name. Every call goes through CapturePort().
// Windows code only.

#include <windows.h>

#include <string>

// The endpoint identifier of wave-in device number device (UTF-8), as the
// driver reports it; empty when it reports none.
std::string WaveInEndpointId(UINT device);
