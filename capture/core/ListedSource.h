#pragma once
// A source as the capture thread lists it (capture/sources/SourceList.h), and the
// choices of a listing, for the cycle and the stored choice's match. Portable.

#include "state/values/SourceChoice.h"

#include <cstdint>
#include <vector>

// A source that the system lists now, in the order the key cycles through
// them: the default input first, then each recording device in the system's
// order, then the playback, only where the system can capture it.
struct ListedSource {
    SourceChoice Choice;
    // For a recording device, its wave-in device number now (it changes as
    // devices come and go, so it is never stored).
    uint32_t WaveInDevice = 0;
};

std::vector<SourceChoice> ListedChoices(const std::vector<ListedSource>& listed);
