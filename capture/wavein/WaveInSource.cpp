#include "capture/wavein/WaveInSource.h"

#include "capture/wavein/ReturnedBuffer.h"
#include "capture/base/KernelHandle.h"
#include "capture/wavein/WaveInPort.h"
#include "state/AppState.h"

#include <mmsystem.h>

namespace {

// What the driver may use while the device is open: its handle, the headers
// with their buffers, and the notification's target.
struct WaveInShare {
    KernelHandle Event;                      // auto reset, set by every notification
    std::atomic<int32_t> CloseAnnounced{0};  // WIM_CLOSE came (release / acquire)
    HWAVEIN Device = nullptr;
    WAVEHDR Headers[WaveInBufferCount]{};
};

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

// Whole pages of their own: what a driver writes there can reach nothing else,
// and once released they are gone from the address space, not back in a heap.
char* AllocateBuffer() {
    return static_cast<char*>(VirtualAlloc(nullptr, CaptureBufferBytes(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

void ReleaseBuffer(WAVEHDR& header) {
    if (header.lpData != nullptr) VirtualFree(header.lpData, 0, MEM_RELEASE);
    header.lpData = nullptr;
}

// The device's notification: only what may be done inside one, noting the
// message and setting an event.
void CALLBACK SignalCaptureThread(HWAVEIN, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    auto* share = reinterpret_cast<WaveInShare*>(instance);
    if (message == WIM_CLOSE) share->CloseAnnounced.store(1, std::memory_order_release);
    SetEvent(share->Event.get());
}

bool Returned(const WAVEHDR& header) { return (HeaderFlags(header) & WHDR_DONE) != 0; }

class CWaveInSource final : public ICaptureSource {
public:
    CWaveInSource(UINT device, const CRunFlags& run, ISampleSink& samples)
        : DeviceNumber(device), Run(run), Samples(samples), Share(std::make_unique<WaveInShare>()) {
        Share->Event.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    }

    ~CWaveInSource() override {
        if (!Abandoned() && Close()) return;
        // The driver still has the device: what it may use stays to the process's end.
        Share.release();
    }

    CWaveInSource(const CWaveInSource&) = delete;
    CWaveInSource& operator=(const CWaveInSource&) = delete;

    bool Open(bool& started) override {
        started = false;
        if (Share->Device != nullptr || !Share->Event) return false;
        Share->CloseAnnounced.store(0, std::memory_order_relaxed);
        HWAVEIN device = nullptr;
        const WAVEFORMATEX format = CaptureFormat();
        const MMRESULT opened =
            CapturePort().Open(&device, DeviceNumber, &format, reinterpret_cast<DWORD_PTR>(SignalCaptureThread),
                               reinterpret_cast<DWORD_PTR>(Share.get()), CALLBACK_FUNCTION);
        if (opened != MMSYSERR_NOERROR || device == nullptr) return false;
        Share->Device = device;
        NextHeader = 0;
        if (Abandoned()) return true;
        started = StartBuffers();
        return true;
    }

    HANDLE WakeHandle() const override { return Share->Event.get(); }

    SourceOutcome TakeBlocks() override {
        SourceOutcome outcome;
        // While closing, returned buffers stay where the device left them, done
        // bit and all, for the close to unprepare.
        while (!Run.Closing() && !Abandoned()) {
            WAVEHDR* header = NextReturned();
            if (header == nullptr) break;
            const BufferOutcome buffer = TakeReturnedBuffer(Share->Device, *header, Run, Samples);
            outcome.Delivered = outcome.Delivered || buffer.Filled;
            outcome.Faulted = outcome.Faulted || buffer.CallFailed;
        }
        if (Share->CloseAnnounced.load(std::memory_order_acquire) != 0) outcome.Faulted = true;
        return outcome;
    }

    bool Close() override {
        if (Share->Device == nullptr) return true;
        // The reset hands back every queued buffer; a device that has lost its
        // server may refuse it, and the close below still succeeds then.
        CapturePort().Reset(Share->Device);
        if (Abandoned()) return false;
        for (WAVEHDR& header : Share->Headers) {
            if ((header.dwFlags & WHDR_PREPARED) != 0) CapturePort().Unprepare(Share->Device, &header, sizeof header);
            if (Abandoned()) return false;
        }
        const bool closed = CapturePort().Close(Share->Device) == MMSYSERR_NOERROR;
        if (!closed || Abandoned()) return false;
        Share->Device = nullptr;
        for (WAVEHDR& header : Share->Headers) ReleaseBuffer(header);
        return true;
    }

private:
    bool Abandoned() const { return Run.Abandoned(); }

    bool StartBuffers() {
        bool started = true;
        for (WAVEHDR& header : Share->Headers) {
            header = WAVEHDR{};
            header.lpData = AllocateBuffer();
            if (header.lpData == nullptr) return false;
            header.dwBufferLength = CaptureBufferBytes();
            started = CapturePort().Prepare(Share->Device, &header, sizeof header) == MMSYSERR_NOERROR && started;
            if (Abandoned()) return false;
            started = CapturePort().Add(Share->Device, &header, sizeof header) == MMSYSERR_NOERROR && started;
            if (Abandoned()) return false;
        }
        return CapturePort().Start(Share->Device) == MMSYSERR_NOERROR && started;
    }

    // The buffers come back in the order they were queued. Should one of them
    // fail to be queued again, the ones after it are still taken.
    WAVEHDR* NextReturned() {
        for (int step = 0; step < WaveInBufferCount; ++step) {
            const int index = (NextHeader + step) % WaveInBufferCount;
            if (Returned(Share->Headers[index])) {
                NextHeader = (index + 1) % WaveInBufferCount;
                return &Share->Headers[index];
            }
        }
        return nullptr;
    }

    const UINT DeviceNumber;
    const CRunFlags& Run;
    ISampleSink& Samples;
    std::unique_ptr<WaveInShare> Share;
    int NextHeader = 0;  // the header the device returns next, in queue order
};

}  // namespace

std::unique_ptr<ICaptureSource> MakeWaveInSource(UINT device, const CRunFlags& run, ISampleSink& samples) {
    return std::make_unique<CWaveInSource>(device, run, samples);
}
