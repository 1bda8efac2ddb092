/*
 * Takes one wave-in device from open to close, using the headers shared through
 * Platform.CaptureHeaders. Open stores the handle, then StartBuffers gives each header new pages,
 * prepares and queues it, and starts input. Close goes back in the order reset, unprepare, close,
 * free. Abandonment can be flagged while a driver call is under way, so it is tested again after
 * such calls, before the headers or handle are used further.
 */
#include "capture/CaptureDevice.h"

#include "capture/CaptureCallback.h"
#include "capture/WaveInPort.h"
#include "state/AppState.h"
#include "state/PlatformRecords.h"

namespace {

WAVEFORMATEX CaptureFormat() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = static_cast<DWORD>(App.SampleRate);
    format.wBitsPerSample = CaptureBitsPerSample;
    // One channel of 16 bits gives 2 bytes a block, so 48000 samples a second make 96000 bytes.
    format.nBlockAlign = static_cast<WORD>(format.nChannels * CaptureBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    return format;
}

// Whole pages of their own: what a driver writes there can reach nothing else,
// and once released they are gone from the address space, not back in a heap.
char* AllocateBuffer() {
    return static_cast<char*>(VirtualAlloc(nullptr, CaptureBufferBytes(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

void ReleaseBuffer(WAVEHDR& header) {
    // MEM_RELEASE requires a size of 0 and frees the whole reservation.
    if (header.lpData != nullptr) VirtualFree(header.lpData, 0, MEM_RELEASE);
    header.lpData = nullptr;
}

}  // namespace

CCaptureDevice::~CCaptureDevice() {
    if (Device != nullptr && !Abandoned()) Close();
}

bool CCaptureDevice::Open(DWORD_PTR signal, DWORD_PTR instance, bool& started) {
    started = false;
    // The headers still belong to a device that is held, so a second open is refused.
    if (Device != nullptr) return false;
    HWAVEIN device = nullptr;
    const WAVEFORMATEX format = CaptureFormat();
    const MMRESULT opened = CapturePort().Open(&device, WAVE_MAPPER, &format, signal, instance, CALLBACK_FUNCTION);
    if (opened != MMSYSERR_NOERROR || device == nullptr) return false;
    Device = device;
    // True because a device is now held, though started stays false.
    if (Abandoned()) return true;
    started = StartBuffers();
    return true;
}

bool CCaptureDevice::StartBuffers() {
    bool started = true;
    for (WAVEHDR& header : Platform.CaptureHeaders) {
        // Must come before the header is zeroed, which would lose the old pointer.
        ReleaseBuffer(header);
        header = WAVEHDR{};
        header.lpData = AllocateBuffer();
        if (header.lpData == nullptr) return false;
        header.dwBufferLength = CaptureBufferBytes();
        // The call stands left of && so that it is made even after an earlier failure, which
        // started still remembers.
        started = CapturePort().Prepare(Device, &header, sizeof header) == MMSYSERR_NOERROR && started;
        if (Abandoned()) return false;
        started = CapturePort().Add(Device, &header, sizeof header) == MMSYSERR_NOERROR && started;
        if (Abandoned()) return false;
    }
    return CapturePort().Start(Device) == MMSYSERR_NOERROR && started;
}

bool CCaptureDevice::Close() {
    if (Device == nullptr) return true;
    // The reset hands back every queued buffer; a device that has lost its
    // server may refuse it, and the close below still succeeds then.
    CapturePort().Reset(Device);
    if (Abandoned()) return false;
    for (WAVEHDR& header : Platform.CaptureHeaders) {
        if ((header.dwFlags & WHDR_PREPARED) != 0) CapturePort().Unprepare(Device, &header, sizeof header);
        if (Abandoned()) return false;
    }
    // A refusal leaves Device set, so Open also returns false until a later Close succeeds.
    const bool closed = CapturePort().Close(Device) == MMSYSERR_NOERROR;
    if (!closed || Abandoned()) return false;
    Device = nullptr;
    for (WAVEHDR& header : Platform.CaptureHeaders) ReleaseBuffer(header);
    return true;
}
