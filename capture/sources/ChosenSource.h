#pragma once
// The source to open for a choice, found among what the system lists at the
// moment of the open (listed, from ListSources): the default input is always
// there; a recording device is found by its endpoint identifier, then by its
// full name, and opened by its wave-in number now; the playback only where the
// system can capture it, that is where it is listed.
// Null when the chosen one is not there: the supervisor then waits for it on
// its back-off and never opens another source in its place. found is the
// choice as listed now, with the identifier and the name the system gives the
// device today (the choice itself for the default input). The source hands
// its samples to samples. Capture thread, COM
// initialised there. Windows code only.

#include "analysis/SampleStream.h"
#include "capture/core/RunFlags.h"
#include "capture/base/CaptureSource.h"
#include "capture/sources/SourceList.h"

#include <memory>
#include <vector>

std::unique_ptr<ICaptureSource> MakeChosenSource(const SourceChoice& choice, const std::vector<ListedSource>& listed,
                                                 const CRunFlags& run, ISampleSink& samples,
                                                 SourceChoice& found);
