#include "capture/CaptureSupervisor.h"

#include "capture/CaptureSource.h"
#include "capture/CaptureSupervision.h"
#include "capture/ChosenSource.h"
#include "capture/SourceList.h"
#include "state/AppState.h"
#include "state/FrameLoopWake.h"

#include <memory>

namespace {

struct ProgressCounters {
    std::atomic<int32_t> Opens{0};
    std::atomic<int32_t> FailedOpens{0};
    std::atomic<int32_t> GiveUps{0};
    std::atomic<int32_t> DeviceOpen{0};
    std::atomic<int32_t> SourcesKept{0};
};
ProgressCounters Progress;

void Count(std::atomic<int32_t>& counter) { counter.fetch_add(1, std::memory_order_relaxed); }

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

bool Closing() { return App.CaptureClosing.load(std::memory_order_acquire) != 0; }

class CSupervisor {
public:
    explicit CSupervisor(CaptureSignals& signals) : Signals(signals) { TakeChoice(); }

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
        PublishDelivering(Watch.DeviceOpen && Watch.Delivered);
        return !Abandoned();
    }

    // Ends the run with no source held. A source whose device refuses to
    // close, or one left inside a driver call, keeps what the driver may use
    // to the process's end.
    void Finish() {
        if (Abandoned()) {
            Source.release();
            return;
        }
        Progress.DeviceOpen.store(0, std::memory_order_relaxed);
        PublishDelivering(false);
        if (!CloseSource()) {
            Count(Progress.SourcesKept);
            Source.reset();
        }
    }

private:
    bool Abandoned() const { return Signals.Abandoned.load(std::memory_order_acquire) != 0; }

    // True once no source is held. A source that refused stays held, whole,
    // and is closed again before anything else is opened.
    bool CloseSource() {
        if (Source == nullptr) return true;
        if (!Source->Close() || Abandoned()) return false;
        Source.reset();
        return true;
    }

    void GiveUp() {
        Progress.DeviceOpen.store(0, std::memory_order_relaxed);
        Count(Progress.GiveUps);
        CloseSource();
        NoteGivenUp(Watch, NowMs());
    }

    // Opens the source to capture from, unless one that refused to close is
    // still held: none is opened beside it.
    bool OpenSource(bool& started) {
        started = false;
        if (!CloseSource()) return false;
        const std::vector<ListedSource> listed = ListSources();
        if (Abandoned()) return false;
        PublishListing(listed);
        SourceChoice found;
        Source = MakeChosenSource(Choice, listed, Signals.Abandoned, found);
        // A chosen device that is not there now is waited for like one that
        // fails to open.
        if (Source == nullptr) return false;
        if (found != Choice) PublishFound(found);
        const bool opened = Source->Open(started);
        if (!opened && !Abandoned()) Source.reset();
        return opened;
    }

    void TryOpen() {
        bool started = false;
        const bool opened = OpenSource(started);
        if (Abandoned()) return;
        if (!opened) {
            Count(Progress.FailedOpens);
            NoteOpenFailed(Watch, NowMs());
            return;
        }
        NoteOpened(Watch, NowMs());
        if (!started) NoteFault(Watch);
        Count(Progress.Opens);
        Progress.DeviceOpen.store(1, std::memory_order_relaxed);
    }

    // Sleeps until timeoutMs has passed or something wakes the thread, taking
    // what the open source brought. False when waiting is impossible.
    bool Wait(int64_t timeoutMs) {
        const HANDLE wakers[3] = {Signals.StopEvent.get(), Signals.ChoiceChanged.get(),
                                  Watch.DeviceOpen ? Source->WakeHandle() : nullptr};
        const DWORD count = Watch.DeviceOpen ? 3 : 2;
        const DWORD woke = WaitForMultipleObjects(count, wakers, FALSE, static_cast<DWORD>(timeoutMs));
        if (woke == WAIT_FAILED) return false;
        if (woke == WAIT_OBJECT_0 + 1) SwitchSource();
        if (woke == WAIT_OBJECT_0 + 2) Take();
        return true;
    }

    // What the input key cycles through: the system's sources as they are at
    // this open, devices that came or went since the last one included.
    void PublishListing(const std::vector<ListedSource>& listed) {
        std::vector<SourceChoice> choices = ListedChoices(listed);
        const std::lock_guard<std::mutex> lock(Signals.ChoiceLock);
        Signals.Listed = std::move(choices);
    }

    void TakeChoice() {
        const std::lock_guard<std::mutex> lock(Signals.ChoiceLock);
        Choice = Signals.Choice;
    }

    // A device found by its identifier under a new name (or by its name under
    // a new identifier) is shown and stored as the system names it now.
    void PublishFound(const SourceChoice& found) {
        {
            const std::lock_guard<std::mutex> lock(Signals.ChoiceLock);
            Signals.Asked = Choice;
            Signals.Found = found;
        }
        Choice = found;
        WakeFrameLoop();
    }

    // The source open now is let go, and the new choice opened at once, with
    // none of the old one's back-off. A source that refuses to close stays
    // held and is closed again before the new one opens.
    void SwitchSource() {
        TakeChoice();
        Progress.DeviceOpen.store(0, std::memory_order_relaxed);
        CloseSource();
        Watch = CaptureWatch{};
    }

    // Whether the source delivers, for the main thread's status line, which
    // the frame loop is woken to show.
    void PublishDelivering(bool delivering) {
        if (App.SourceDelivering.exchange(delivering ? 1 : 0, std::memory_order_acq_rel) != (delivering ? 1 : 0))
            WakeFrameLoop();
    }

    void Take() {
        const SourceOutcome outcome = Source->TakeBlocks();
        if (outcome.Delivered) NoteDelivery(Watch, NowMs());
        if (outcome.Faulted) NoteFault(Watch);
    }

    CaptureSignals& Signals;
    SourceChoice Choice;  // what the latest choice asked for
    // The source open now, or one whose device refused to close; null when none.
    std::unique_ptr<ICaptureSource> Source;
    CaptureWatch Watch;
};

}  // namespace

bool TakeFoundSource(CaptureSignals& signals, SourceChoice& source) {
    const std::lock_guard<std::mutex> lock(signals.ChoiceLock);
    if (signals.Asked.Kind != SourceKind::RecordingDevice) return false;
    const bool current = signals.Asked == source;
    if (current) source = signals.Found;
    signals.Asked = SourceChoice{};
    return current;
}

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
    Progress.SourcesKept.store(0, std::memory_order_relaxed);
}

CaptureProgress ReadSupervisionProgress() {
    CaptureProgress progress;
    progress.Opens = Progress.Opens.load(std::memory_order_relaxed);
    progress.FailedOpens = Progress.FailedOpens.load(std::memory_order_relaxed);
    progress.GiveUps = Progress.GiveUps.load(std::memory_order_relaxed);
    progress.DeviceOpen = Progress.DeviceOpen.load(std::memory_order_relaxed) != 0;
    progress.SourcesKept = Progress.SourcesKept.load(std::memory_order_relaxed);
    return progress;
}
