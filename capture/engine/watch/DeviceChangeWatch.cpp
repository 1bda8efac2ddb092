#include "capture/engine/watch/DeviceChangeWatch.h"

#include "capture/engine/endpoints/AudioEndpoints.h"
#include "capture/engine/port/AudioEnginePort.h"

namespace {

bool SameKey(const PROPERTYKEY& a, const PROPERTYKEY& b) { return a.fmtid == b.fmtid && a.pid == b.pid; }

}  // namespace

HRESULT CDeviceChangeWatch::Signal() {
    SetEvent(DevicesEvent);
    return S_OK;
}

// Whether the playback can be captured follows the default playback device.
HRESULT CDeviceChangeWatch::OnDefaultDeviceChanged(EDataFlow, ERole, LPCWSTR) {
    return Signal();
}

HRESULT CDeviceChangeWatch::OnDeviceStateChanged(LPCWSTR, DWORD) {
    return Signal();
}

HRESULT CDeviceChangeWatch::OnDeviceAdded(LPCWSTR) {
    return Signal();
}

HRESULT CDeviceChangeWatch::OnDeviceRemoved(LPCWSTR) {
    return Signal();
}

// Other properties (volumes, formats) change often and leave the list as it is.
HRESULT CDeviceChangeWatch::OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY key) {
    // A renamed device is listed under its new name.
    return SameKey(key, FriendlyNameKey) ? Signal() : S_OK;
}

CDeviceChangeRegistration::CDeviceChangeRegistration(const CRunFlags& run, HANDLE devicesEvent) : Run(run) {
    if (FAILED(EnginePort().CreateEnumerator(Enumerator.Receive())) || Run.Abandoned() || !Enumerator) return;
    // Made with the one reference the owner takes over.
    Watch.Attach(new CDeviceChangeWatch(devicesEvent));
    const HRESULT registered = EnginePort().RegisterNotifications(Enumerator.get(), Watch.Get());
    if (Run.Abandoned() || SUCCEEDED(registered)) return;
    Watch.Reset();
}

CDeviceChangeRegistration::~CDeviceChangeRegistration() {
    if (!Run.Abandoned() && Watch != nullptr) {
        const HRESULT unregistered = EnginePort().UnregisterNotifications(Enumerator.get(), Watch.Get());
        // The enumerator holds it no longer.
        if (!Run.Abandoned() && SUCCEEDED(unregistered)) Watch.Reset();
    }
    if (!Run.Abandoned() && Watch == nullptr) return;
    Enumerator.Leave();
    Watch.Detach();
}
