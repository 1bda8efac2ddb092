#include "capture/Capture.h"

#include "analysis/AnalysisOutput.h"
#include "capture/CaptureCallback.h"
#include "capture/CaptureThread.h"
#include "state/AppState.h"
#include "state/PlatformRecords.h"

#include <new>

namespace {

// Signalled by the device each time it hands a buffer back (and at open and close).
HANDLE WaveEvent = nullptr;

WAVEFORMATEX CaptureFormat() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(App.SampleRate);
    format.wBitsPerSample = CaptureBitsPerSample;
    format.nBlockAlign = static_cast<WORD>(format.nChannels * CaptureBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    return format;
}

void QueueNewBuffer(HWAVEIN device, WAVEHDR& header) {
    header = WAVEHDR{};
    header.lpData = new (std::nothrow) char[CaptureBufferBytes()];
    if (header.lpData == nullptr) return;
    header.dwBufferLength = CaptureBufferBytes();
    waveInPrepareHeader(device, &header, sizeof header);
    waveInAddBuffer(device, &header, sizeof header);
}

// A device that refused to close may still write into its buffers, so they are
// freed only once it has let go of them.
void ReleaseBuffer(WAVEHDR& header, bool deviceClosed) {
    if (deviceClosed) delete[] header.lpData;
    header.lpData = nullptr;
}


}  // namespace

void OpenCapture() {
    App.WaveIn = nullptr;
    App.CaptureClosing.store(0, std::memory_order_release);

    WaveEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (WaveEvent == nullptr) return;
    HWAVEIN device = nullptr;
    const WAVEFORMATEX format = CaptureFormat();
    if (waveInOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(WaveEvent), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        CloseHandle(WaveEvent);
        WaveEvent = nullptr;
        return;
    }
    // Without the thread no buffer would ever come back into circulation.
    if (!StartCaptureThread(device, WaveEvent)) {
        waveInClose(device);
        CloseHandle(WaveEvent);
        WaveEvent = nullptr;
        return;
    }

    App.WaveIn = device;
    for (WAVEHDR& header : Platform.CaptureHeaders) QueueNewBuffer(device, header);
    waveInStart(device);
}

void CloseCapture() {
    if (App.WaveIn == nullptr) return;
    HWAVEIN device = App.WaveIn;

    App.CaptureClosing.store(1, std::memory_order_release);
    waveInReset(device);
    StopCaptureThread();
    // The thread may have passed its closing check and queued a buffer again
    // just after the reset above. No thread can queue one now, so this reset
    // hands back everything the device still holds.
    waveInReset(device);
    for (WAVEHDR& header : Platform.CaptureHeaders) {
        if ((header.dwFlags & WHDR_PREPARED) != 0) waveInUnprepareHeader(device, &header, sizeof header);
    }

    const bool closed = waveInClose(device) == MMSYSERR_NOERROR;
    App.WaveIn = nullptr;
    if (closed) CloseHandle(WaveEvent);
    WaveEvent = nullptr;
    for (WAVEHDR& header : Platform.CaptureHeaders) ReleaseBuffer(header, closed);
    EmptySpectrumLine();
}
