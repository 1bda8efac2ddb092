#include "capture/CaptureThread.h"

#include "capture/CaptureRun.h"
#include "capture/core/CaptureSupervision.h"
#include "capture/CaptureSupervisor.h"
#include "capture/base/ComScope.h"
#include "capture/base/DriverCallWatch.h"

#include <atomic>
#include <memory>

namespace {

// The main thread's alone: the run whose thread runs, the latest run that
// ended (for its progress), and one whose thread had to be left inside a
// driver call, which is never freed: that thread may still read it.
std::unique_ptr<CCaptureRun> Current;
std::unique_ptr<CCaptureRun> Ended;
CCaptureRun* Left = nullptr;
// Raised (release) once the latest run's CaptureClosing is up, lowered at the
// next start; any thread reads it (acquire).
std::atomic<int32_t> StopBegun{0};

// How often a stop looks at the driver call under way while it waits.
constexpr DWORD StopPollMs = 20;

DWORD WINAPI CaptureThreadMain(void* parameter) {
    // The audio engine's sources and the listing of devices by name need COM;
    // the thread has no message loop, so the multithreaded apartment.
    const CComScope com;
    WatchDriverCallsOfThisThread();
    SuperviseCapture(*static_cast<CCaptureRun*>(parameter));
    return 0;
}

// Waits for the thread to end for as long as it runs the program's own code,
// and up to the limit once it is inside one driver call.
bool WaitForThreadEnd(const CCaptureRun& run) {
    for (;;) {
        const DWORD result = WaitForSingleObject(run.ThreadHandle(), StopPollMs);
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_TIMEOUT) return false;
        const uint64_t callStarted = DriverCallStartedMs();
        if (callStarted != 0 && GetTickCount64() - callStarted >= static_cast<uint64_t>(CaptureStopLimitMs))
            return false;
    }
}

const CCaptureRun* Latest() {
    if (Current != nullptr) return Current.get();
    if (Left != nullptr) return Left;
    return Ended.get();
}

}  // namespace

bool StartCaptureThread(const SourceChoice& choice) {
    if (Current != nullptr || Left != nullptr) return false;
    auto run = std::make_unique<CCaptureRun>(choice);
    if (!run->Ready()) return false;
    run->AdoptThread(CreateThread(nullptr, 0, CaptureThreadMain, run.get(), 0, nullptr));
    if (run->ThreadHandle() == nullptr) return false;
    Ended.reset();
    StopBegun.store(0, std::memory_order_release);
    Current = std::move(run);
    return true;
}

bool CaptureThreadRunning() { return Current != nullptr; }

uint64_t CaptureThreadCpuMs() {
    if (Current == nullptr) return 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetThreadTimes(Current->ThreadHandle(), &created, &exited, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // FILETIME counts 100 ns.
    return (ticks(kernel) + ticks(user)) / 10000;
}

void ChangeCaptureThreadSource(const SourceChoice& choice) {
    if (Current != nullptr) Current->ChangeChoice(choice);
}

std::vector<SourceChoice> CaptureThreadListedSources() {
    if (Current == nullptr) return {};
    return Current->ListedSources();
}

bool TakeCaptureThreadFoundSource(SourceChoice& source) { return Current != nullptr && Current->TakeFound(source); }

CaptureProgress CaptureRunProgress() {
    const CCaptureRun* run = Latest();
    return run != nullptr ? run->ReadProgress() : CaptureProgress{};
}

bool CaptureStopBegun() { return StopBegun.load(std::memory_order_acquire) != 0; }

bool StopCaptureThread() {
    if (Current == nullptr) return true;
    std::unique_ptr<CCaptureRun> run = std::move(Current);
    run->RequestStop();
    StopBegun.store(1, std::memory_order_release);
    if (WaitForThreadEnd(*run)) {
        Ended = std::move(run);
        return true;
    }
    // The thread and its source may still read the run, so it is left to the
    // process's end on purpose.
    run->Abandon();
    Left = run.release();
    return false;
}
