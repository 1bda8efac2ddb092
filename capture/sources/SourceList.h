#pragma once
// The sources the system offers now, in the input key's cycle order: the
// default input, each wave-in device in the system's order, then what the
// computer plays where the system can capture it. Each recording device
// carries its endpoint identifier where the driver gives one and its full
// name: the endpoint's friendly name, or the wave-in caps name (cut at 31
// characters) when the system has no endpoint for it. Asking the audio engine
// for names needs COM initialised on the calling thread, in either apartment.
// Windows code only.

#include "capture/core/ListedSource.h"
#include "capture/core/RunFlags.h"
#include "state/values/SourceChoice.h"

#include <windows.h>

#include <vector>

std::vector<ListedSource> ListSources(const CRunFlags& run);

// The wave-in devices alone, in the system's order.
std::vector<ListedSource> ListRecordingDevices(const CRunFlags& run);
