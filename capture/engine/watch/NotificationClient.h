#pragma once
// What every notification client of the MMDevice enumerator has in common:
// the reference count COM asks for, and a notification that does nothing
// until a client of its own overrides it. Made with one reference, for its
// owner to release. The enumerator calls it on a thread of its own and holds
// it, unreferenced, from the registration until the unregistration has
// returned: its owner keeps it alive that long. Windows code only.

#include <windows.h>
#include <mmdeviceapi.h>

#include <atomic>

class CNotificationClient : public IMMNotificationClient {
public:
    CNotificationClient() = default;
    CNotificationClient(const CNotificationClient&) = delete;
    CNotificationClient& operator=(const CNotificationClient&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR id, DWORD state) override;
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR id, const PROPERTYKEY key) override;

protected:
    virtual ~CNotificationClient() = default;

private:
    std::atomic<ULONG> References{1};
};
