#pragma once
// Told by the MMDevice enumerator when the default playback device changes, so
// that the playback source can give up the endpoint it reads and be opened
// again on the new default. Held as every notification client is
// (capture/engine/watch/NotificationClient.h). Windows code only.

#include "capture/engine/watch/NotificationClient.h"

#include <atomic>
#include <cstdint>

class CDefaultPlaybackWatch final : public CNotificationClient {
public:
    // The default playback device (the console role, the one the source opens)
    // changed since this watch was made. Any thread.
    bool Changed() const { return DefaultChanged.load(std::memory_order_acquire) != 0; }

    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR id) override;

private:
    ~CDefaultPlaybackWatch() override = default;

    // Raised (release) by the enumerator's thread, read (acquire) by the capture thread.
    std::atomic<int32_t> DefaultChanged{0};
};
