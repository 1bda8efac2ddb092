#include "capture/CaptureServiceProbe.h"

#include "capture/run/CaptureRun.h"
#include "state/AppState.h"

CaptureProgress CCaptureServiceProbe::Progress(const CCaptureService& service) {
    const CCaptureRun* run = service.Latest();
    return run != nullptr ? run->ReadProgress() : CaptureProgress{};
}

uint64_t CCaptureServiceProbe::ThreadCpuMs(const CCaptureService& service) {
    if (service.Current == nullptr) return 0;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetThreadTimes(service.Current->ThreadHandle(), &created, &exited, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // FILETIME counts 100 ns.
    return (ticks(kernel) + ticks(user)) / 10000;
}

bool CCaptureServiceProbe::StopBegun(const CCaptureService& service) {
    return service.StopBegun.load(std::memory_order_acquire) != 0;
}

CaptureProgress ReadCaptureProgress() {
    return App.Capture != nullptr ? CCaptureServiceProbe::Progress(*App.Capture) : CaptureProgress{};
}

uint64_t CaptureThreadCpuMs() { return App.Capture != nullptr ? CCaptureServiceProbe::ThreadCpuMs(*App.Capture) : 0; }

bool CaptureStopBegun() { return App.Capture != nullptr && CCaptureServiceProbe::StopBegun(*App.Capture); }
