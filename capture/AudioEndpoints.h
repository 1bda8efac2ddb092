#pragma once
// What the audio engine says about its endpoints, for listing the sources and
// matching a stored choice: an endpoint's full name, and whether the default
// playback device can be recorded.
// The caller's thread has COM initialised (ComScope.h); every engine call goes
// through EnginePort(). Windows code only.

#include "capture/RunFlags.h"

#include <windows.h>

#include <string>

// The endpoint's friendly name (what the system's sound settings show), in
// UTF-8; empty when no endpoint has that identifier or it has no name.
std::string EndpointFriendlyName(const std::string& endpointId);

// True when the default playback device, opened in shared mode for loopback,
// gives a capture reader: false where the system cannot record what it plays
// (Wine 8 answers AUDCLNT_E_WRONG_ENDPOINT_TYPE), or there is no playback device.
bool PlaybackCaptureAvailable(const CRunFlags& run);
