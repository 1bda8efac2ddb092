#pragma once
// Told by the MMDevice enumerator when the default playback device changes, so
// that the playback source can give up the endpoint it reads and be opened
// again on the new default. The enumerator calls it on a thread of its own and
// holds it, unreferenced, from the registration until the unregistration has
// returned: its owner keeps it alive that long. Windows code only.

#include <windows.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <cstdint>

class CDefaultPlaybackWatch final : public IMMNotificationClient {
public:
    // Made with one reference, for its owner to release.
    CDefaultPlaybackWatch() = default;
    CDefaultPlaybackWatch(const CDefaultPlaybackWatch&) = delete;
    CDefaultPlaybackWatch& operator=(const CDefaultPlaybackWatch&) = delete;

    // The default playback device (the console role, the one the source opens)
    // changed since this watch was made. Any thread.
    bool Changed() const { return DefaultChanged.load(std::memory_order_acquire) != 0; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR id, DWORD state) override;
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR id, const PROPERTYKEY key) override;

private:
    ~CDefaultPlaybackWatch() = default;

    std::atomic<ULONG> References{1};
    // Raised (release) by the enumerator's thread, read (acquire) by the capture thread.
    std::atomic<int32_t> DefaultChanged{0};
};
