#include "capture/DeviceChangeWatch.h"

#include "capture/AudioEnginePort.h"

namespace {

// PKEY_Device_FriendlyName: a renamed device is listed under its new name.
constexpr PROPERTYKEY FriendlyNameKey = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

bool SameKey(const PROPERTYKEY& a, const PROPERTYKEY& b) { return a.fmtid == b.fmtid && a.pid == b.pid; }

}  // namespace

HRESULT CDeviceChangeWatch::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IMMNotificationClient)) {
        *object = static_cast<IMMNotificationClient*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDeviceChangeWatch::AddRef() { return References.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG CDeviceChangeWatch::Release() {
    const ULONG left = References.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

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
