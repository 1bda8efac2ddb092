#pragma once
// What the audio engine says about its endpoints, for listing the sources and
// matching a stored choice: an endpoint's full name, and whether the default
// playback device can be recorded.
// The caller's thread has COM initialised (ComScope.h); every engine call goes
// through EnginePort(). Windows code only.

#include "capture/core/RunFlags.h"

#include <windows.h>
#include <propsys.h>

#include <string>

// PKEY_Device_FriendlyName, spelt out here so that no GUID library is linked for it.
inline constexpr PROPERTYKEY FriendlyNameKey = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

// The endpoint's friendly name (what the system's sound settings show), in
// UTF-8; empty when no endpoint has that identifier or it has no name.
std::string EndpointFriendlyName(const std::string& endpointId);

// True when the default playback device, opened in shared mode for loopback,
// gives a capture reader: false where the system cannot record what it plays
// (Wine 8 answers AUDCLNT_E_WRONG_ENDPOINT_TYPE), or there is no playback device.
bool PlaybackCaptureAvailable(const CRunFlags& run);
