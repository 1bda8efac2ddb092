#pragma once
// Told by the MMDevice enumerator when a device comes, goes, changes state or
// is renamed, or a default changes, so that the capture thread lists the
// sources again at once, while the open source goes on delivering. The
// enumerator calls it on a thread of its own; there it only sets the run's
// devices event: the listing itself is the capture thread's, through the
// watched calls. Windows code only.

#include "capture/engine/port/EngineRef.h"
#include "capture/engine/watch/NotificationClient.h"
#include "capture/core/RunFlags.h"

#include <windows.h>

#include <wrl/client.h>

class CDeviceChangeWatch final : public CNotificationClient {
public:
    // devicesEvent is the run's (capture/run/CaptureRun.h), which is freed only
    // after its thread has ended and unregistered the watch, or never, when the
    // run was abandoned with the watch still registered: the event outlives
    // every call the enumerator makes.
    explicit CDeviceChangeWatch(HANDLE devicesEvent) : DevicesEvent(devicesEvent) {}

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR id, DWORD state) override;
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR id, const PROPERTYKEY key) override;

private:
    ~CDeviceChangeWatch() override = default;
    HRESULT Signal();

    const HANDLE DevicesEvent;
};

// The watch registered with an enumerator of its own for as long as the owner
// lives: made and destroyed on the capture thread, every call through
// EnginePort(). Without an engine, or when the registration fails, the sources
// are listed at each open only. A run abandoned meanwhile leaves the
// enumerator and the watch to the process's end: the enumerator may still
// call the watch.
class CDeviceChangeRegistration {
public:
    CDeviceChangeRegistration(const CRunFlags& run, HANDLE devicesEvent);
    ~CDeviceChangeRegistration();
    CDeviceChangeRegistration(const CDeviceChangeRegistration&) = delete;
    CDeviceChangeRegistration& operator=(const CDeviceChangeRegistration&) = delete;

private:
    const CRunFlags& Run;
    CEngineRef<IMMDeviceEnumerator> Enumerator;
    // Registered with Enumerator while not null; our one reference.
    Microsoft::WRL::ComPtr<CDeviceChangeWatch> Watch;
};
