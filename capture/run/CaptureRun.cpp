#include "capture/run/CaptureRun.h"

namespace {

void Count(std::atomic<int32_t>& counter) { counter.fetch_add(1, std::memory_order_relaxed); }

int32_t Read(const std::atomic<int32_t>& counter) { return counter.load(std::memory_order_relaxed); }

}  // namespace

CCaptureRun::CCaptureRun(const SourceChoice& choice)
    : StopEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)), ChoiceChanged(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      DevicesEvent(CreateEventA(nullptr, FALSE, FALSE, nullptr)), Choice(choice) {}

bool CCaptureRun::Ready() const { return StopEvent && ChoiceChanged && DevicesEvent; }

void CCaptureRun::ChangeChoice(const SourceChoice& choice) {
    {
        const std::lock_guard<std::mutex> lock(ChoiceLock);
        Choice = choice;
    }
    SetEvent(ChoiceChanged.get());
}

std::vector<SourceChoice> CCaptureRun::ListedSources() const {
    const std::lock_guard<std::mutex> lock(ChoiceLock);
    return Listed;
}

bool CCaptureRun::TakeFound(SourceChoice& source) {
    const std::lock_guard<std::mutex> lock(ChoiceLock);
    if (Asked.Kind != SourceKind::RecordingDevice) return false;
    const bool current = Asked == source;
    if (current) source = Found;
    Asked = SourceChoice{};
    return current;
}

void CCaptureRun::RequestStop() {
    RaiseClosing();
    SetEvent(StopEvent.get());
}

SourceChoice CCaptureRun::TakeChoice() const {
    const std::lock_guard<std::mutex> lock(ChoiceLock);
    return Choice;
}

void CCaptureRun::PublishListing(std::vector<SourceChoice> listed) {
    const std::lock_guard<std::mutex> lock(ChoiceLock);
    Listed = std::move(listed);
}

void CCaptureRun::PublishFound(const SourceChoice& asked, const SourceChoice& found) {
    const std::lock_guard<std::mutex> lock(ChoiceLock);
    Asked = asked;
    Found = found;
}

void CCaptureRun::CountOpen() { Count(Opens); }
void CCaptureRun::CountFailedOpen() { Count(FailedOpens); }
void CCaptureRun::CountGiveUp() { Count(GiveUps); }
void CCaptureRun::CountSourceKept() { Count(SourcesKept); }
void CCaptureRun::NoteDeviceOpen(bool open) { DeviceOpen.store(open ? 1 : 0, std::memory_order_relaxed); }

CaptureProgress CCaptureRun::ReadProgress() const {
    CaptureProgress progress;
    progress.Opens = Read(Opens);
    progress.FailedOpens = Read(FailedOpens);
    progress.GiveUps = Read(GiveUps);
    progress.DeviceOpen = Read(DeviceOpen) != 0;
    progress.SourcesKept = Read(SourcesKept);
    return progress;
}
