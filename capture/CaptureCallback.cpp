#include "capture/CaptureCallback.h"

#include "analysis/BlockAnalysis.h"
#include "state/AppState.h"

#include <algorithm>
#include <cstdint>

namespace {

bool Closing() { return App.CaptureClosing.load(std::memory_order_acquire) != 0; }

void AnalyseRecorded(const WAVEHDR& header) {
    // A driver never reports more than the buffer holds, but the analysis reads
    // exactly what is reported, so the buffer length bounds it regardless.
    const DWORD bytes = std::min(header.dwBytesRecorded, header.dwBufferLength);
    if (bytes == 0 || header.lpData == nullptr) return;
    AnalyseBlock(reinterpret_cast<const int16_t*>(header.lpData), static_cast<int32_t>(bytes / 2));
}

void Requeue(HWAVEIN device, WAVEHDR& header) {
    header.dwFlags = 0;
    header.dwBufferLength = CaptureBufferBytes();
    waveInPrepareHeader(device, &header, sizeof header);
    waveInAddBuffer(device, &header, sizeof header);
}

}  // namespace

DWORD CaptureBufferBytes() { return CaptureBitsPerSample * static_cast<DWORD>(App.CaptureBlockLength) / 8; }

void CALLBACK CaptureCallback(HWAVEIN device, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
    if (Closing() || message != WIM_DATA) return;
    auto* header = reinterpret_cast<WAVEHDR*>(param1);
    if (header == nullptr) return;

    if ((header->dwFlags & WHDR_PREPARED) != 0 &&
        waveInUnprepareHeader(device, header, sizeof *header) == MMSYSERR_NOERROR) {
        AnalyseRecorded(*header);
    }
    // Checked again: a close that began during the analysis must find this
    // buffer out of the device's queue.
    if ((header->dwFlags & WHDR_DONE) != 0 && !Closing()) Requeue(device, *header);
}
