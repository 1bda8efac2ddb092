#include "capture/engine/watch/DefaultPlaybackWatch.h"

HRESULT CDefaultPlaybackWatch::OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) {
    if (flow == eRender && role == eConsole) DefaultChanged.store(1, std::memory_order_release);
    return S_OK;
}
