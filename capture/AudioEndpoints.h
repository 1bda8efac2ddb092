#pragma once
// What the audio engine says about its endpoints, for listing the sources and
// matching a stored choice: an endpoint's full name, whether the default
// playback device can be recorded, and which endpoint a wave-in device is.
// The caller's thread has COM initialised (ComScope.h); every engine call goes
// through EnginePort(). Windows code only.

#include "capture/CaptureRun.h"

#include <windows.h>

#include <string>

// The endpoint's friendly name (what the system's sound settings show), in
// UTF-8; empty when no endpoint has that identifier or it has no name.
std::string EndpointFriendlyName(const std::string& endpointId);

// True when the default playback device, opened in shared mode for loopback,
// gives a capture reader: false where the system cannot record what it plays
// (Wine 8 answers AUDCLNT_E_WRONG_ENDPOINT_TYPE), or there is no playback device.
bool PlaybackCaptureAvailable(const CRunFlags& run);

// The endpoint identifier of wave-in device number device (UTF-8), as the
// driver reports it; empty when it reports none.
std::string WaveInEndpointId(UINT device);
