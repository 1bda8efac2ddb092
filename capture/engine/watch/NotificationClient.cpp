#include "capture/engine/watch/NotificationClient.h"

HRESULT CNotificationClient::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IMMNotificationClient)) {
        *object = static_cast<IMMNotificationClient*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CNotificationClient::AddRef() { return References.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG CNotificationClient::Release() {
    const ULONG left = References.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

HRESULT CNotificationClient::OnDefaultDeviceChanged(EDataFlow, ERole, LPCWSTR) { return S_OK; }

HRESULT CNotificationClient::OnDeviceStateChanged(LPCWSTR, DWORD) { return S_OK; }

HRESULT CNotificationClient::OnDeviceAdded(LPCWSTR) { return S_OK; }

HRESULT CNotificationClient::OnDeviceRemoved(LPCWSTR) { return S_OK; }

HRESULT CNotificationClient::OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) { return S_OK; }
