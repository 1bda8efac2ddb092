#include "capture/CaptureThread.h"

#include "capture/CaptureCallback.h"
#include "state/AppState.h"
#include "state/PlatformRecords.h"

namespace {

struct CaptureThreadState {
    HANDLE Thread = nullptr;
    HANDLE StopEvent = nullptr;
    HANDLE WaveEvent = nullptr;
    HWAVEIN Device = nullptr;
    int NextHeader = 0;  // the header the device returns next, in queue order
};

CaptureThreadState Worker;

bool Returned(const WAVEHDR& header) {
    // The device's thread sets the done bit; read it afresh every time.
    return (*static_cast<const volatile DWORD*>(&header.dwFlags) & WHDR_DONE) != 0;
}

// The two buffers come back in the order they were queued, one after the other.
// Should one of them fail to be queued again, the other is still taken.
WAVEHDR* NextReturned() {
    WAVEHDR* headers = Platform.CaptureHeaders;
    for (const int index : {Worker.NextHeader, 1 - Worker.NextHeader}) {
        if (Returned(headers[index])) {
            Worker.NextHeader = 1 - index;
            return &headers[index];
        }
    }
    return nullptr;
}

void TakeReturnedBuffers() {
    // While closing, returned buffers stay where the device left them, done bit
    // and all, for the close to unprepare.
    while (App.CaptureClosing.load(std::memory_order_acquire) == 0) {
        WAVEHDR* header = NextReturned();
        if (header == nullptr) return;
        CaptureCallback(Worker.Device, WIM_DATA, 0, reinterpret_cast<DWORD_PTR>(header), 0);
    }
}

DWORD WINAPI CaptureThreadMain(void*) {
    // The stop event comes first, so a stop wins over buffers waiting at the same time.
    const HANDLE wakers[2] = {Worker.StopEvent, Worker.WaveEvent};
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(2, wakers, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0 + 1) return 0;  // stopped, or the wait itself failed
        TakeReturnedBuffers();
    }
}

}  // namespace

bool StartCaptureThread(HWAVEIN device, HANDLE waveEvent) {
    if (Worker.Thread != nullptr) return false;
    Worker.StopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (Worker.StopEvent == nullptr) return false;
    Worker.WaveEvent = waveEvent;
    Worker.Device = device;
    Worker.NextHeader = 0;
    Worker.Thread = CreateThread(nullptr, 0, CaptureThreadMain, nullptr, 0, nullptr);
    if (Worker.Thread != nullptr) return true;
    CloseHandle(Worker.StopEvent);
    Worker = CaptureThreadState{};
    return false;
}

void StopCaptureThread() {
    if (Worker.Thread == nullptr) return;
    SetEvent(Worker.StopEvent);
    WaitForSingleObject(Worker.Thread, INFINITE);
    CloseHandle(Worker.Thread);
    CloseHandle(Worker.StopEvent);
    Worker = CaptureThreadState{};
}
