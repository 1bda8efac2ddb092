/*
 * Routes the wave-in calls through two layers of function tables. CapturePort() hands out fixed
 * wrappers, each of which holds a CDriverCallMark while it forwards to the table Installed points
 * at, and passes the answer back unchanged. SystemWaveIn() hands out the plain functions, with no
 * mark around them.
 */
#include "capture/wavein/WaveInPort.h"

#include "capture/base/DriverCallWatch.h"

namespace {

// Filled by position, in the order of WaveInPort's fields. Prepare, Unprepare and Add share one
// signature, as do Start, Reset and Close, so two of them swapped would still compile.
const WaveInPort SystemTable = {waveInOpen,  waveInPrepareHeader, waveInUnprepareHeader, waveInAddBuffer,
                                waveInStart, waveInReset,         waveInClose,           waveInGetNumDevs,
                                waveInGetDevCapsW, waveInMessage};

// Read afresh at each call and without a lock, so a swap must not overlap a call on another
// thread.
const WaveInPort* Installed = &SystemTable;

MMRESULT WINAPI WatchedOpen(LPHWAVEIN device, UINT id, LPCWAVEFORMATEX format, DWORD_PTR callback,
                            DWORD_PTR instance, DWORD flags) {
    // Named, so that it lives until the forwarded call has returned; an unnamed temporary would be
    // gone before the call began.
    const CDriverCallMark mark;
    return Installed->Open(device, id, format, callback, instance, flags);
}

MMRESULT WINAPI WatchedPrepare(HWAVEIN device, LPWAVEHDR header, UINT size) {
    const CDriverCallMark mark;
    return Installed->Prepare(device, header, size);
}

MMRESULT WINAPI WatchedUnprepare(HWAVEIN device, LPWAVEHDR header, UINT size) {
    const CDriverCallMark mark;
    return Installed->Unprepare(device, header, size);
}

MMRESULT WINAPI WatchedAdd(HWAVEIN device, LPWAVEHDR header, UINT size) {
    const CDriverCallMark mark;
    return Installed->Add(device, header, size);
}

MMRESULT WINAPI WatchedStart(HWAVEIN device) {
    const CDriverCallMark mark;
    return Installed->Start(device);
}

MMRESULT WINAPI WatchedReset(HWAVEIN device) {
    const CDriverCallMark mark;
    return Installed->Reset(device);
}

MMRESULT WINAPI WatchedClose(HWAVEIN device) {
    const CDriverCallMark mark;
    return Installed->Close(device);
}

UINT WINAPI WatchedDeviceCount() {
    const CDriverCallMark mark;
    return Installed->DeviceCount();
}

MMRESULT WINAPI WatchedDeviceCaps(UINT_PTR device, LPWAVEINCAPSW caps, UINT size) {
    const CDriverCallMark mark;
    return Installed->DeviceCaps(device, caps, size);
}

MMRESULT WINAPI WatchedMessage(HWAVEIN device, UINT message, DWORD_PTR first, DWORD_PTR second) {
    const CDriverCallMark mark;
    return Installed->Message(device, message, first, second);
}

const WaveInPort WatchedTable = {WatchedOpen,       WatchedPrepare,   WatchedUnprepare,   WatchedAdd,
                                 WatchedStart,      WatchedReset,     WatchedClose,       WatchedDeviceCount,
                                 WatchedDeviceCaps, WatchedMessage};

}  // namespace

const WaveInPort& SystemWaveIn() { return SystemTable; }

const WaveInPort& CapturePort() { return WatchedTable; }

// Given CapturePort()'s own table, each wrapper would call itself without end.
void UseCapturePort(const WaveInPort& port) { Installed = &port; }
