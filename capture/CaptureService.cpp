#include "capture/CaptureService.h"

#include "capture/run/CaptureRun.h"
#include "capture/core/CaptureSupervision.h"
#include "capture/run/CaptureSupervisor.h"
#include "capture/base/ComScope.h"
#include "capture/base/DriverCallWatch.h"

namespace {

// How often a stop looks at the driver call under way while it waits.
constexpr DWORD StopPollMs = 20;

DWORD WINAPI CaptureThreadMain(void* parameter) {
    CCaptureRun& run = *static_cast<CCaptureRun*>(parameter);
    // The audio engine's sources and the listing of devices by name need COM;
    // the thread has no message loop, so the multithreaded apartment.
    const CComScope com;
    const CWatchedThread watched(run.DriverCalls());
    SuperviseCapture(run);
    return 0;
}

// Waits for the thread to end for as long as it runs the program's own code,
// and up to the limit once it is inside one driver call.
bool WaitForThreadEnd(const CCaptureRun& run) {
    for (;;) {
        const DWORD result = WaitForSingleObject(run.ThreadHandle(), StopPollMs);
        if (result == WAIT_OBJECT_0) return true;
        if (result != WAIT_TIMEOUT) return false;
        const uint64_t callStarted = run.DriverCalls().StartedMs();
        if (callStarted != 0 && GetTickCount64() - callStarted >= static_cast<uint64_t>(CaptureStopLimitMs))
            return false;
    }
}

}  // namespace

CCaptureService::CCaptureService() = default;

CCaptureService::~CCaptureService() { Stop(); }

bool CCaptureService::Start(const SourceChoice& choice) {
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

void CCaptureService::ChangeSource(const SourceChoice& choice) {
    if (Current != nullptr) Current->ChangeChoice(choice);
}

std::vector<SourceChoice> CCaptureService::ListedSources() const {
    if (Current == nullptr) return {};
    return Current->ListedSources();
}

bool CCaptureService::TakeFoundSource(SourceChoice& source) {
    return Current != nullptr && Current->TakeFound(source);
}

bool CCaptureService::Stop() {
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

const CCaptureRun* CCaptureService::Latest() const {
    if (Current != nullptr) return Current.get();
    if (Left != nullptr) return Left;
    return Ended.get();
}
