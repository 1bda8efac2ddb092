#include "capture/sources/ChosenSource.h"

#include "capture/core/SourceCycle.h"
#include "capture/sources/SourceList.h"
#include "capture/engine/WasapiSource.h"
#include "capture/wavein/WaveInSource.h"

#include <mmsystem.h>

std::unique_ptr<ICaptureSource> MakeChosenSource(const SourceChoice& choice, const std::vector<ListedSource>& listed,
                                                 const CRunFlags& run, ISampleSink& samples,
                                                 SourceChoice& found) {
    found = choice;
    if (choice.Kind == SourceKind::DefaultInput) return MakeWaveInSource(WAVE_MAPPER, run, samples);
    const int32_t place = FindStoredSource(ListedChoices(listed), choice);
    if (place < 0) return nullptr;
    const ListedSource& source = listed[static_cast<size_t>(place)];
    found = source.Choice;
    if (source.Choice.Kind == SourceKind::Playback) return MakePlaybackSource(run, samples);
    return MakeWaveInSource(source.WaveInDevice, run, samples);
}
