/*
 * Reduces the enumerator's notifications to one flag that the owner polls through Changed. The
 * flag is never lowered, so watching for a further change takes a new object.
 */
#include "capture/DefaultPlaybackWatch.h"

HRESULT CDefaultPlaybackWatch::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IMMNotificationClient)) {
        *object = static_cast<IMMNotificationClient*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDefaultPlaybackWatch::AddRef() { return References.fetch_add(1, std::memory_order_relaxed) + 1; }

ULONG CDefaultPlaybackWatch::Release() {
    // fetch_sub returns the count before the subtraction: a last reference gives 1, so left is 0
    // and the object deletes itself. The local copy can still be returned after that.
    const ULONG left = References.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

HRESULT CDefaultPlaybackWatch::OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) {
    // Windows reports a new default separately for each role, so the other roles and the capture
    // side are passed over.
    if (flow == eRender && role == eConsole) DefaultChanged.store(1, std::memory_order_release);
    return S_OK;
}

HRESULT CDefaultPlaybackWatch::OnDeviceStateChanged(LPCWSTR, DWORD) { return S_OK; }

HRESULT CDefaultPlaybackWatch::OnDeviceAdded(LPCWSTR) { return S_OK; }

HRESULT CDefaultPlaybackWatch::OnDeviceRemoved(LPCWSTR) { return S_OK; }

HRESULT CDefaultPlaybackWatch::OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) { return S_OK; }
