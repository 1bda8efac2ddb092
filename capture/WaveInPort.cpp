/*
 * Forwards wave-in calls to a replaceable table while publishing when the call under way began.
 * Each watched function puts a mark on its stack, calls through Installed, and lets the mark's
 * destructor clear the time once the driver has returned. CapturePort hands out the same watched
 * table whichever table is installed, and DriverCallStartedMs reads the time without waiting for a
 * blocked call.
 */
#include "capture/WaveInPort.h"

#include <atomic>

namespace {

const WaveInPort SystemTable = {waveInOpen,  waveInPrepareHeader, waveInUnprepareHeader, waveInAddBuffer,
                                waveInStart, waveInReset,         waveInClose};

// A plain pointer, not an atomic one, so it must not change while another thread may be inside a
// watched call. Only the address is kept, not a copy of the table.
const WaveInPort* Installed = &SystemTable;
// Tick count at the start of the call under way; 0 means none.
std::atomic<uint64_t> CallStartedMs{0};

// Marks one call as under way for as long as it lasts.
class CCallMark {
public:
    CCallMark() { CallStartedMs.store(GetTickCount64(), std::memory_order_release); }
    ~CCallMark() { CallStartedMs.store(0, std::memory_order_release); }
    CCallMark(const CCallMark&) = delete;
    CCallMark& operator=(const CCallMark&) = delete;
};

MMRESULT WINAPI WatchedOpen(LPHWAVEIN device, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback,
                            DWORD_PTR instance, DWORD flags) {
    const CCallMark mark;
    return Installed->Open(device, id, format, callback, instance, flags);
}

MMRESULT WINAPI WatchedPrepare(HWAVEIN device, LPWAVEHDR header, UINT size) {
    const CCallMark mark;
    return Installed->Prepare(device, header, size);
}

MMRESULT WINAPI WatchedUnprepare(HWAVEIN device, LPWAVEHDR header, UINT size) {
    const CCallMark mark;
    return Installed->Unprepare(device, header, size);
}

MMRESULT WINAPI WatchedAdd(HWAVEIN device, LPWAVEHDR header, UINT size) {
    const CCallMark mark;
    return Installed->Add(device, header, size);
}

MMRESULT WINAPI WatchedStart(HWAVEIN device) {
    const CCallMark mark;
    return Installed->Start(device);
}

MMRESULT WINAPI WatchedReset(HWAVEIN device) {
    const CCallMark mark;
    return Installed->Reset(device);
}

MMRESULT WINAPI WatchedClose(HWAVEIN device) {
    const CCallMark mark;
    return Installed->Close(device);
}

const WaveInPort WatchedTable = {WatchedOpen,  WatchedPrepare, WatchedUnprepare, WatchedAdd,
                                 WatchedStart, WatchedReset,   WatchedClose};

}  // namespace

const WaveInPort& SystemWaveIn() { return SystemTable; }

const WaveInPort& CapturePort() { return WatchedTable; }

void UseCapturePort(const WaveInPort& port) { Installed = &port; }

uint64_t DriverCallStartedMs() { return CallStartedMs.load(std::memory_order_acquire); }
