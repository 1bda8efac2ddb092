#include "capture/run/CaptureSupervisor.h"

#include "analysis/SampleStream.h"
#include "capture/base/CaptureSource.h"
#include "capture/core/CaptureSupervision.h"
#include "capture/sources/ChosenSource.h"
#include "capture/engine/watch/DeviceChangeWatch.h"
#include "capture/sources/SourceList.h"
#include "state/AppState.h"
#include "state/FrameLoopWake.h"

#include <memory>

namespace {

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

class CSupervisor {
public:
    CSupervisor(CCaptureRun& run, ISampleSink& samples) : Run(run), Samples(samples), Choice(run.TakeChoice()) {}

    // One decision and what it asks for. False when the run is to end.
    bool Step() {
        const int64_t now = NowMs();
        const CaptureDecision decision = DecideCapture(Watch, Run.Closing(), now);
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
        return !Run.Abandoned();
    }

    // Ends the run with no source held. A source whose device refuses to
    // close, or one left inside a driver call, keeps what the driver may use
    // to the process's end.
    void Finish() {
        if (Run.Abandoned()) {
            Source.release();
            return;
        }
        Run.NoteDeviceOpen(false);
        PublishDelivering(false);
        if (!CloseSource()) {
            Run.CountSourceKept();
            Source.reset();
        }
    }

private:
    // True once no source is held. A source that refused stays held, whole,
    // and is closed again before anything else is opened.
    bool CloseSource() {
        if (Source == nullptr) return true;
        if (!Source->Close() || Run.Abandoned()) return false;
        Source.reset();
        return true;
    }

    void GiveUp() {
        Run.NoteDeviceOpen(false);
        Run.CountGiveUp();
        CloseSource();
        NoteGivenUp(Watch, NowMs());
    }

    // Lists the system's sources and publishes them for the input key. False
    // when the run was abandoned during the listing.
    bool List(std::vector<ListedSource>& listed) {
        listed = ListSources(Run);
        if (Run.Abandoned()) return false;
        Run.PublishListing(ListedChoices(listed));
        return true;
    }

    // Opens the source to capture from, unless one that refused to close is
    // still held: none is opened beside it.
    bool OpenSource(bool& started) {
        started = false;
        if (!CloseSource()) return false;
        std::vector<ListedSource> listed;
        if (!List(listed)) return false;
        SourceChoice found;
        Source = MakeChosenSource(Choice, listed, Run, Samples, found);
        // A chosen device that is not there now is waited for like one that
        // fails to open.
        if (Source == nullptr) return false;
        if (found != Choice) PublishFound(found);
        const bool opened = Source->Open(started);
        if (!opened && !Run.Abandoned()) Source.reset();
        return opened;
    }

    void TryOpen() {
        bool started = false;
        const bool opened = OpenSource(started);
        if (Run.Abandoned()) return;
        if (!opened) {
            Run.CountFailedOpen();
            NoteOpenFailed(Watch, NowMs());
            return;
        }
        NoteOpened(Watch, NowMs());
        Samples.Start();
        if (!started) NoteFault(Watch);
        Run.CountOpen();
        Run.NoteDeviceOpen(true);
    }

    // Sleeps until timeoutMs has passed or something wakes the thread, taking
    // what the open source brought. False when waiting is impossible.
    bool Wait(int64_t timeoutMs) {
        const HANDLE wakers[4] = {Run.StopHandle(), Run.ChoiceHandle(), Run.DevicesHandle(),
                                  Watch.DeviceOpen ? Source->WakeHandle() : nullptr};
        const DWORD count = Watch.DeviceOpen ? 4 : 3;
        const DWORD woke = WaitForMultipleObjects(count, wakers, FALSE, static_cast<DWORD>(timeoutMs));
        if (woke == WAIT_FAILED) return false;
        if (woke == WAIT_OBJECT_0 + 1) SwitchSource();
        if (woke == WAIT_OBJECT_0 + 2) ListAgain();
        if (woke == WAIT_OBJECT_0 + 3) Take();
        return true;
    }

    // A device came, went or changed: the input key's list follows at once,
    // while the open source goes on delivering. The source is not reopened:
    // it fails on its own if its device went. With none open, the open that
    // comes next, at once, lists.
    void ListAgain() {
        NoteDevicesChanged(Watch, NowMs());
        if (!Watch.DeviceOpen) return;
        std::vector<ListedSource> listed;
        List(listed);
    }

    // A device found by its identifier under a new name (or by its name under
    // a new identifier) is shown and stored as the system names it now.
    void PublishFound(const SourceChoice& found) {
        Run.PublishFound(Choice, found);
        Choice = found;
        WakeFrameLoop();
    }

    // The source open now is let go, and the new choice opened at once, with
    // none of the old one's back-off. A source that refuses to close stays
    // held and is closed again before the new one opens.
    void SwitchSource() {
        Choice = Run.TakeChoice();
        Run.NoteDeviceOpen(false);
        CloseSource();
        Watch = CaptureWatch{};
    }

    // Whether the source delivers, for the main thread's status line, which
    // the frame loop is woken to show.
    void PublishDelivering(bool delivering) {
        if (App.SourceDelivering.exchange(delivering ? 1 : 0, std::memory_order_acq_rel) != (delivering ? 1 : 0))
            WakeFrameLoop();
    }

    // The main thread counts the seconds without sound from the time given
    // here; a source that stops delivering may leave this thread inside a
    // driver call, where it could publish nothing more.
    void NoteBuffer() {
        const int64_t now = NowMs();
        NoteDelivery(Watch, now);
        App.LatestBufferMs.store(now, std::memory_order_release);
    }

    void Take() {
        const SourceOutcome outcome = Source->TakeBlocks();
        if (outcome.Delivered) NoteBuffer();
        if (outcome.Delivered && Samples.AnalyseLatest()) WakeFrameLoop();
        if (outcome.Faulted) NoteFault(Watch);
    }

    CCaptureRun& Run;
    // Where every source of the run hands its samples.
    ISampleSink& Samples;
    SourceChoice Choice;  // what the latest choice asked for
    // The source open now, or one whose device refused to close; null when none.
    std::unique_ptr<ICaptureSource> Source;
    CaptureWatch Watch;
};

}  // namespace

void SuperviseCapture(CCaptureRun& run) {
    const CDeviceChangeRegistration devices(run, run.DevicesHandle());
    // The run's own stream of samples into the analysis: made here, on the
    // capture thread, and outliving every source the supervisor opens.
    const std::unique_ptr<ISampleSink> samples = MakeSampleStream(App.Analysis);
    CSupervisor supervisor(run, *samples);
    while (supervisor.Step()) {
    }
    supervisor.Finish();
}
