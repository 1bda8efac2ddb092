#pragma once
// The sources the system offers now, in the input key's cycle order: the
// default input, each wave-in device in the system's order, then what the
// computer plays where the system can capture it. Each recording device
// carries its endpoint identifier where the driver gives one and its full
// name: the endpoint's friendly name, or the wave-in caps name (cut at 31
// characters) when the system has no endpoint for it. Asking the audio engine
// for names needs COM initialised on the calling thread, in either apartment.
// Windows code only.

#include "capture/core/RunFlags.h"
#include "state/SourceChoice.h"

#include <windows.h>

#include <vector>

// A source that the system lists now, in the order the key cycles through
// them: the default input first, then each recording device in the system's
// order, then the playback, only where the system can capture it.
struct ListedSource {
    SourceChoice Choice;
    // For a recording device, its wave-in device number now (it changes as
    // devices come and go, so it is never stored).
    UINT WaveInDevice = 0;
};

std::vector<ListedSource> ListSources(const CRunFlags& run);

// The wave-in devices alone, in the system's order.
std::vector<ListedSource> ListRecordingDevices(const CRunFlags& run);

// The choices of a listing, for the cycle and the stored choice's match.
std::vector<SourceChoice> ListedChoices(const std::vector<ListedSource>& listed);
