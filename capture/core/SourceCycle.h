#pragma once
// Which of the sources listed now a stored choice means, and which source the
// input key moves to. The list is in the key's cycle order: the default input
// first, then each recording device in the system's order, then the playback
// where the system can capture it. Portable.

#include "state/values/SourceChoice.h"

#include <cstdint>
#include <vector>

// The listed source that `stored` names, or -1 when none does. The default
// input and the playback are found by their kind; a recording device by its
// endpoint identifier first, then by its full name (the first listed device
// of that name). A device that is not there is never replaced by another.
int32_t FindStoredSource(const std::vector<SourceChoice>& listed, const SourceChoice& stored);

// The source after `current` in the cycle, as listed (so with the device's
// identifier and name as the system gives them now). After the last comes the
// first. A current choice that is not listed (a device that is gone, a
// playback that cannot be captured) steps to the default input, where the
// cycle starts. Devices found only by a name that several share count as one
// place, so the cycle always moves on past them. With nothing listed, the
// default input.
SourceChoice NextSource(const std::vector<SourceChoice>& listed, const SourceChoice& current);
