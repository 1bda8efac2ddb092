#include "capture/sources/SourceList.h"

#include "capture/engine/endpoints/AudioEndpoints.h"
#include "capture/wavein/WaveInEndpoint.h"
#include "capture/wavein/WaveInPort.h"
#include "capture/base/WideText.h"

#include <mmsystem.h>

namespace {

// The listing runs on the capture thread, whose driver calls a stop watches:
// a wave-in driver that does not answer here must not hold the stop up.
bool DeviceCaps(UINT device, WAVEINCAPSW& caps) {
    return CapturePort().DeviceCaps(device, &caps, sizeof caps) == MMSYSERR_NOERROR;
}

UINT DeviceCount() { return CapturePort().DeviceCount(); }

ListedSource RecordingDevice(UINT device) {
    ListedSource listed;
    listed.WaveInDevice = device;
    listed.Choice.Kind = SourceKind::RecordingDevice;
    listed.Choice.EndpointId = WaveInEndpointId(device);
    if (!listed.Choice.EndpointId.empty()) listed.Choice.Name = EndpointFriendlyName(listed.Choice.EndpointId);
    if (listed.Choice.Name.empty()) {
        WAVEINCAPSW caps{};
        if (DeviceCaps(device, caps))
            listed.Choice.Name = Utf8FromWide(caps.szPname);
    }
    return listed;
}

ListedSource OfKind(SourceKind kind) {
    ListedSource listed;
    listed.Choice.Kind = kind;
    return listed;
}

}  // namespace

std::vector<ListedSource> ListRecordingDevices(const CRunFlags& run) {
    std::vector<ListedSource> devices;
    const UINT count = DeviceCount();
    for (UINT device = 0; device < count && !run.Abandoned(); ++device) devices.push_back(RecordingDevice(device));
    return devices;
}

std::vector<ListedSource> ListSources(const CRunFlags& run) {
    std::vector<ListedSource> sources{OfKind(SourceKind::DefaultInput)};
    for (ListedSource& device : ListRecordingDevices(run)) sources.push_back(std::move(device));
    if (!run.Abandoned() && PlaybackCaptureAvailable(run)) sources.push_back(OfKind(SourceKind::Playback));
    return sources;
}
