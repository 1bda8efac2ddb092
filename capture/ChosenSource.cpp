#include "capture/ChosenSource.h"

#include "capture/AudioEndpoints.h"
#include "capture/SourceCycle.h"
#include "capture/SourceList.h"
#include "capture/WasapiSource.h"
#include "capture/WaveInSource.h"

#include <mmsystem.h>

std::unique_ptr<ICaptureSource> MakeChosenSource(const SourceChoice& choice, const std::atomic<int32_t>& abandoned) {
    switch (choice.Kind) {
    case SourceKind::DefaultInput: return MakeWaveInSource(WAVE_MAPPER, abandoned);
    case SourceKind::RecordingDevice: {
        // Only the devices are listed: the default and the playback are never
        // what a recording device's choice means.
        const std::vector<ListedSource> devices = ListRecordingDevices();
        const int32_t found = FindStoredSource(ListedChoices(devices), choice);
        if (found < 0) return nullptr;
        return MakeWaveInSource(devices[static_cast<size_t>(found)].WaveInDevice, abandoned);
    }
    case SourceKind::Playback:
        if (!PlaybackCaptureAvailable()) return nullptr;
        return MakePlaybackSource(abandoned);
    }
    return nullptr;
}
