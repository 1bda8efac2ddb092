#include "capture/wavein/ReturnedBuffer.h"

#include "capture/wavein/WaveInPort.h"
#include "state/AppState.h"
#include "state/FrameLoopWake.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace {

// The header is the program's own, never const; only this read is.
DWORD AcquireLoad(const DWORD& field) {
    return std::atomic_ref<DWORD>(const_cast<DWORD&>(field)).load(std::memory_order_acquire);
}

void AnalyseRecorded(const WAVEHDR& header, ISampleSink& samples) {
    // A driver never reports more than the buffer holds, but the analysis reads
    // exactly what is reported, so the buffer length bounds it regardless.
    const DWORD bytes = std::min(HeaderBytesRecorded(header), header.dwBufferLength);
    if (bytes == 0 || header.lpData == nullptr) return;
    samples.Analyse(reinterpret_cast<const int16_t*>(header.lpData), static_cast<int32_t>(bytes / 2));
    // The frame loop sleeps until something is owed: what came in may be.
    WakeFrameLoop();
}

bool Requeue(HWAVEIN device, WAVEHDR& header, const CRunFlags& run) {
    header.dwFlags = 0;
    header.dwBufferLength = CaptureBufferBytes();
    const bool prepared = CapturePort().Prepare(device, &header, sizeof header) == MMSYSERR_NOERROR;
    // A stop that began during the prepare, one that gave up waiting for it
    // above all, wants nothing more of the device: the header stays prepared
    // and out of the queue, for a close that may still come to unprepare.
    if (run.Closing()) return prepared;
    const bool added = CapturePort().Add(device, &header, sizeof header) == MMSYSERR_NOERROR;
    return prepared && added;
}

}  // namespace

DWORD HeaderFlags(const WAVEHDR& header) { return AcquireLoad(header.dwFlags); }
DWORD HeaderBytesRecorded(const WAVEHDR& header) { return AcquireLoad(header.dwBytesRecorded); }

DWORD CaptureBufferBytes() { return CaptureBitsPerSample * static_cast<DWORD>(App.CaptureBufferLength) / 8; }

BufferOutcome TakeReturnedBuffer(HWAVEIN device, WAVEHDR& header, const CRunFlags& run, ISampleSink& samples) {
    BufferOutcome outcome;
    if (run.Closing()) return outcome;
    outcome.Filled = (HeaderFlags(header) & WHDR_DONE) != 0 && HeaderBytesRecorded(header) != 0;

    if ((HeaderFlags(header) & WHDR_PREPARED) != 0) {
        const bool unprepared = CapturePort().Unprepare(device, &header, sizeof header) == MMSYSERR_NOERROR;
        outcome.CallFailed = !unprepared;
        // An unprepare can be the call a close is waiting on; what it returns
        // to is then no longer analysed.
        if (unprepared && !run.Closing()) AnalyseRecorded(header, samples);
    }
    // Checked again: a close that began during the analysis must find this
    // buffer out of the device's queue.
    if ((HeaderFlags(header) & WHDR_DONE) != 0 && !run.Closing() && !Requeue(device, header, run))
        outcome.CallFailed = true;
    return outcome;
}
