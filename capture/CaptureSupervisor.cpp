#include "capture/CaptureSupervisor.h"

#include "capture/CaptureCallback.h"
#include "capture/CaptureDevice.h"
#include "capture/CaptureSupervision.h"
#include "state/AppState.h"
#include "state/PlatformRecords.h"

namespace {

struct ProgressCounters {
    std::atomic<int32_t> Opens{0};
    std::atomic<int32_t> FailedOpens{0};
    std::atomic<int32_t> GiveUps{0};
    std::atomic<int32_t> DeviceOpen{0};
};
ProgressCounters Progress;

void Count(std::atomic<int32_t>& counter) { counter.fetch_add(1, std::memory_order_relaxed); }

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

bool Closing() { return App.CaptureClosing.load(std::memory_order_acquire) != 0; }

// The device's notification: only what may be done inside one, noting the
// message and setting an event.
void CALLBACK SignalCaptureThread(HWAVEIN, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    auto* signals = reinterpret_cast<CaptureSignals*>(instance);
    if (message == WIM_CLOSE) signals->CloseAnnounced.store(1, std::memory_order_release);
    SetEvent(signals->WaveEvent.get());
}

bool Returned(const WAVEHDR& header) {
    // The device's thread sets the done bit; read it afresh every time.
    return (*static_cast<const volatile DWORD*>(&header.dwFlags) & WHDR_DONE) != 0;
}

class CSupervisor {
public:
    explicit CSupervisor(CaptureSignals& signals) : Signals(signals), Device(signals.Abandoned) {}

    // One decision and what it asks for. False when the run is to end.
    bool Step() {
        const int64_t now = NowMs();
        const CaptureDecision decision = DecideCapture(Watch, Closing(), now);
        switch (decision.Action) {
        case CaptureAction::Stop: return false;
        case CaptureAction::GiveUpDevice: GiveUp(); break;
        case CaptureAction::ReopenNow: TryOpen(); break;
        case CaptureAction::Keep:
        case CaptureAction::WaitUntil:
            if (!Wait(decision.UntilMs - now)) return false;
            break;
        }
        return !Device.Abandoned();
    }

    // Ends the run with no device held, unless the run was abandoned.
    void Finish() {
        if (Device.Abandoned()) return;
        Progress.DeviceOpen.store(0, std::memory_order_relaxed);
        if (Device.Close()) App.WaveIn = nullptr;
    }

private:
    // The two buffers come back in the order they were queued, one after the
    // other. Should one of them fail to be queued again, the other is still taken.
    WAVEHDR* NextReturned() {
        WAVEHDR* headers = Platform.CaptureHeaders;
        for (const int index : {NextHeader, 1 - NextHeader}) {
            if (Returned(headers[index])) {
                NextHeader = 1 - index;
                return &headers[index];
            }
        }
        return nullptr;
    }

    void TakeReturnedBuffers() {
        // While closing, returned buffers stay where the device left them, done
        // bit and all, for the close to unprepare.
        while (!Closing()) {
            WAVEHDR* header = NextReturned();
            if (header == nullptr) return;
            BufferOutcome outcome;
            CaptureCallback(Device.Handle(), WIM_DATA, reinterpret_cast<DWORD_PTR>(&outcome),
                            reinterpret_cast<DWORD_PTR>(header), 0);
            if (outcome.Filled) NoteDelivery(Watch, NowMs());
            if (outcome.CallFailed) NoteFault(Watch);
        }
    }

    void GiveUp() {
        Progress.DeviceOpen.store(0, std::memory_order_relaxed);
        Count(Progress.GiveUps);
        // A device that refuses to close is closed again before the next open.
        if (Device.Close()) App.WaveIn = nullptr;
        NoteGivenUp(Watch, NowMs());
    }

    void TryOpen() {
        // A device that refused to close holds the headers; none is opened beside it.
        bool opened = false;
        bool started = false;
        if (Device.Close()) {
            App.WaveIn = nullptr;
            Signals.CloseAnnounced.store(0, std::memory_order_relaxed);
            opened = Device.Open(reinterpret_cast<DWORD_PTR>(SignalCaptureThread),
                                 reinterpret_cast<DWORD_PTR>(&Signals), started);
        }
        if (Device.Abandoned()) return;
        if (!opened) {
            Count(Progress.FailedOpens);
            NoteOpenFailed(Watch, NowMs());
            return;
        }
        NextHeader = 0;
        App.WaveIn = Device.Handle();
        NoteOpened(Watch, NowMs());
        if (!started) NoteFault(Watch);
        Count(Progress.Opens);
        Progress.DeviceOpen.store(1, std::memory_order_relaxed);
    }

    // Sleeps until timeoutMs has passed or something wakes the thread, taking
    // returned buffers while a device is open. False when waiting is impossible.
    bool Wait(int64_t timeoutMs) {
        const HANDLE wakers[2] = {Signals.StopEvent.get(), Signals.WaveEvent.get()};
        const DWORD count = Watch.DeviceOpen ? 2 : 1;
        const DWORD woke = WaitForMultipleObjects(count, wakers, FALSE, static_cast<DWORD>(timeoutMs));
        if (woke == WAIT_FAILED) return false;
        if (woke == WAIT_OBJECT_0 + 1) TakeReturnedBuffers();
        if (Signals.CloseAnnounced.load(std::memory_order_acquire) != 0) NoteFault(Watch);
        return true;
    }

    CaptureSignals& Signals;
    CCaptureDevice Device;
    int NextHeader = 0;  // the header the device returns next, in queue order
    CaptureWatch Watch;
};

}  // namespace

void SuperviseCapture(CaptureSignals& signals) {
    CSupervisor supervisor(signals);
    while (supervisor.Step()) {
    }
    supervisor.Finish();
}

void ResetSupervisionProgress() {
    Progress.Opens.store(0, std::memory_order_relaxed);
    Progress.FailedOpens.store(0, std::memory_order_relaxed);
    Progress.GiveUps.store(0, std::memory_order_relaxed);
    Progress.DeviceOpen.store(0, std::memory_order_relaxed);
}

CaptureProgress ReadSupervisionProgress() {
    CaptureProgress progress;
    progress.Opens = Progress.Opens.load(std::memory_order_relaxed);
    progress.FailedOpens = Progress.FailedOpens.load(std::memory_order_relaxed);
    progress.GiveUps = Progress.GiveUps.load(std::memory_order_relaxed);
    progress.DeviceOpen = Progress.DeviceOpen.load(std::memory_order_relaxed) != 0;
    return progress;
}
