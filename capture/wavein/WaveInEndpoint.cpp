#include "capture/wavein/WaveInEndpoint.h"

#include "capture/wavein/WaveInPort.h"
#include "capture/base/WideText.h"

#include <mmddk.h>
#include <mmsystem.h>

#include <vector>

namespace {

// A wave-in driver's answer, watched as the capture thread's other calls are.
MMRESULT WaveInQuery(HWAVEIN handle, UINT message, DWORD_PTR first, DWORD_PTR second) {
    return CapturePort().Message(handle, message, first, second);
}

}  // namespace

std::string WaveInEndpointId(UINT device) {
    const auto handle = reinterpret_cast<HWAVEIN>(static_cast<UINT_PTR>(device));
    // Windows writes a ULONG here, Wine a whole pointer-sized word: room for
    // either, zeroed, reads the same.
    ULONG_PTR bytes = 0;
    if (WaveInQuery(handle, DRV_QUERYFUNCTIONINSTANCEIDSIZE, reinterpret_cast<DWORD_PTR>(&bytes), 0) !=
            MMSYSERR_NOERROR ||
        bytes < sizeof(wchar_t))
        return {};
    std::vector<wchar_t> id(bytes / sizeof(wchar_t) + 1, L'\0');
    if (WaveInQuery(handle, DRV_QUERYFUNCTIONINSTANCEID, reinterpret_cast<DWORD_PTR>(id.data()),
                      static_cast<DWORD_PTR>(bytes)) !=
        MMSYSERR_NOERROR)
        return {};
    return Utf8FromWide(id.data());
}
