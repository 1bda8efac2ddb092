#include "capture/CaptureThread.h"

#include "capture/CaptureSupervision.h"
#include "capture/ComScope.h"
#include "capture/DriverCallWatch.h"
#include "capture/CaptureSupervisor.h"
#include "capture/WaveInPort.h"

#include <memory>

namespace {

// One run of the thread, from StartCaptureThread to its end (main thread).
struct CaptureRun {
    CaptureSignals Signals;
    KernelHandle Thread;
};

std::unique_ptr<CaptureRun> Current;  // main thread
bool RunAbandoned = false;            // main thread

// How often a stop looks at the driver call under way while it waits.
constexpr DWORD StopPollMs = 20;

DWORD WINAPI CaptureThreadMain(void* parameter) {
    // The audio engine's sources and the listing of devices by name need COM;
    // the thread has no message loop, so the multithreaded apartment.
    const CComScope com;
    WatchDriverCallsOfThisThread();
    SuperviseCapture(*static_cast<CaptureSignals*>(parameter));
    return 0;
}

// Waits for the thread to end for as long as it runs the program's own code,
// and up to the limit once it is inside one driver call.
bool WaitForThreadEnd(const CaptureRun& run) {
    for (;;) {
        const DWORD result = WaitForSingleObject(run.Thread.get(), StopPollMs);
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_TIMEOUT) return false;
        const uint64_t callStarted = DriverCallStartedMs();
        if (callStarted != 0 && GetTickCount64() - callStarted >= static_cast<uint64_t>(CaptureStopLimitMs))
            return false;
    }
}

}  // namespace

bool StartCaptureThread(const SourceChoice& choice) {
    if (Current != nullptr || RunAbandoned) return false;
    ResetSupervisionProgress();
    auto run = std::make_unique<CaptureRun>();
    run->Signals.StopEvent.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    run->Signals.ChoiceChanged.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!run->Signals.StopEvent || !run->Signals.ChoiceChanged) return false;
    // Before the thread starts, which orders it before the thread's first read.
    run->Signals.Choice = choice;
    run->Thread.reset(CreateThread(nullptr, 0, CaptureThreadMain, &run->Signals, 0, nullptr));
    if (!run->Thread) return false;
    Current = std::move(run);
    return true;
}

bool CaptureThreadRunning() { return Current != nullptr; }

uint64_t CaptureThreadCpuMs() {
    if (Current == nullptr) return 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetThreadTimes(Current->Thread.get(), &created, &exited, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // FILETIME counts 100 ns.
    return (ticks(kernel) + ticks(user)) / 10000;
}

void ChangeCaptureThreadSource(const SourceChoice& choice) {
    if (Current == nullptr) return;
    {
        const std::lock_guard<std::mutex> lock(Current->Signals.ChoiceLock);
        Current->Signals.Choice = choice;
    }
    SetEvent(Current->Signals.ChoiceChanged.get());
}

std::vector<SourceChoice> CaptureThreadListedSources() {
    if (Current == nullptr) return {};
    const std::lock_guard<std::mutex> lock(Current->Signals.ChoiceLock);
    return Current->Signals.Listed;
}

bool TakeCaptureThreadFoundSource(SourceChoice& source) {
    return Current != nullptr && TakeFoundSource(Current->Signals, source);
}

bool StopCaptureThread() {
    if (Current == nullptr) return true;
    std::unique_ptr<CaptureRun> run = std::move(Current);
    SetEvent(run->Signals.StopEvent.get());
    if (WaitForThreadEnd(*run)) return true;
    // The thread and its source may still read the signals, so the run is
    // left to the process's end on purpose.
    run->Signals.Abandoned.store(1, std::memory_order_release);
    RunAbandoned = true;
    run.release();
    return false;
}
