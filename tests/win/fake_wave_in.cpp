/*
 * Stands in for the wave-in driver: a table of functions with the system's signatures that keeps
 * its state in the global Fake and reports to the program through the callback given at open.
 * Headers enter the queue through FakeAdd and leave it through ReturnOldest, called by the
 * delivery thread while the device is started or by FakeReset. Fake.Lock guards the shared state
 * and is released around each callback; Fake.Changed wakes waiting tests and held calls. A test
 * calls InstallFakeWaveIn first, sets fields of Fake to steer the outcome, and ends with
 * RemoveFakeWaveIn.
 */
#include "fake_wave_in.h"

#include "analysis/SampleStream.h"
#include "capture/wavein/ReturnedBuffer.h"
#include "capture/wavein/WaveInPort.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <memory>

FakeWaveIn Fake;

namespace {

using namespace std::chrono_literals;

std::thread DeliveryThread;
// Atomic because Deliver reads it without taking Fake.Lock.
std::atomic<bool> DeliveryRuns{false};
// Each successful open takes the next value, so a reopened device has a different handle from the
// one before.
uintptr_t NextDevice = 0x5000;

// Call it with Fake.Lock released: the mutex is not recursive, so a callback that came back into
// the fake on the same thread would deadlock.
void Notify(UINT message, WAVEHDR* header, DWORD_PTR callback, DWORD_PTR instance, HWAVEIN device) {
    if (callback == 0) return;
    reinterpret_cast<void(CALLBACK*)(HWAVEIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(callback)(
        device, message, instance, reinterpret_cast<DWORD_PTR>(header), 0);
}

// Holds the call while it is the blocking one.
void HoldIfBlocking(std::unique_lock<std::mutex>& lock, const char* name) {
    if (Fake.BlockingCall == name) {
        Fake.Blocked = true;
        Fake.Changed.notify_all();
        // The wait gives up the lock, so the test and other calls can go on meanwhile. Unblocked
        // stays true until the next install, so later calls of the same name pass straight
        // through.
        Fake.Changed.wait(lock, [] { return Fake.Unblocked; });
        Fake.BlockReturned = true;
        Fake.Changed.notify_all();
    }
}

// Counts the call, holds it while it is the blocking one, and says whether it
// is the one to fail.
bool Enter(std::unique_lock<std::mutex>& lock, const char* name) {
    ++Fake.Calls;
    HoldIfBlocking(lock, name);
    if (Fake.FailingCall != name) return false;
    // Clearing the name makes the failure happen once. Only Prepare, Unprepare and Add act on the
    // result; an open is failed through OpenResult and a close through RefuseClose.
    Fake.FailingCall.clear();
    return true;
}

// Hands back the oldest queued header, filled with recorded samples or empty.
void ReturnOldest(std::unique_lock<std::mutex>& lock, bool filled) {
    WAVEHDR* header = Fake.Queue.front();
    Fake.Queue.pop_front();
    if (filled) {
        auto* samples = reinterpret_cast<int16_t*>(header->lpData);
        // The length is in bytes, two to a sample. The ramp climbs from 0 to 47 * 500 = 23500,
        // within int16_t, and starts again every 48 samples.
        for (DWORD i = 0; i < header->dwBufferLength / 2; ++i) samples[i] = static_cast<int16_t>((i % 48) * 500);
    }
    header->dwBytesRecorded = filled ? header->dwBufferLength : 0;
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    // Copied while locked, because a close on another thread may clear the callback once the lock
    // is released.
    const DWORD_PTR callback = Fake.Callback;
    const DWORD_PTR instance = Fake.Instance;
    const HWAVEIN device = Fake.Device;
    lock.unlock();
    Notify(WIM_DATA, header, callback, instance, device);
    lock.lock();
}

void Deliver() {
    while (DeliveryRuns.load()) {
        {
            std::unique_lock<std::mutex> lock(Fake.Lock);
            // At most one header goes back per pass, and the state is checked afresh each time, so
            // a stop or reset takes effect by the next pass.
            if (Fake.Delivering && Fake.Started && !Fake.Queue.empty()) ReturnOldest(lock, true);
        }
        std::this_thread::sleep_for(10ms);
    }
}

MMRESULT WINAPI FakeOpen(LPHWAVEIN device, UINT number, LPCWAVEFORMATEX, DWORD_PTR callback, DWORD_PTR instance, DWORD) {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    Enter(lock, "Open");
    // Recorded before the result is decided, so refused opens are listed too, while Opens counts
    // only those that succeed.
    Fake.OpenAttempts.push_back(GetTickCount64());
    Fake.OpenedDevices.push_back(number);
    Fake.Changed.notify_all();
    if (Fake.OpenResult != MMSYSERR_NOERROR) return Fake.OpenResult;
    ++Fake.Opens;
    Fake.Buffers.clear();
    Fake.Device = reinterpret_cast<HWAVEIN>(NextDevice++);
    Fake.Callback = callback;
    Fake.Instance = instance;
    Fake.Started = false;
    Fake.Closed = false;
    *device = Fake.Device;
    // The fields are set before the lock goes, so a callback that queries the fake already sees
    // the device open.
    lock.unlock();
    Notify(WIM_OPEN, nullptr, callback, instance, *device);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakePrepare(HWAVEIN, LPWAVEHDR header, UINT) {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    if (Enter(lock, "Prepare")) return MMSYSERR_NOMEM;
    header->dwFlags |= WHDR_PREPARED;
    // Listed once by data address, so preparing the same buffer again does not count it twice.
    if (std::find(Fake.Buffers.begin(), Fake.Buffers.end(), header->lpData) == Fake.Buffers.end())
        Fake.Buffers.push_back(header->lpData);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeUnprepare(HWAVEIN, LPWAVEHDR header, UINT) {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    if (Enter(lock, "Unprepare")) return MMSYSERR_ERROR;
    if ((header->dwFlags & WHDR_INQUEUE) != 0) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeAdd(HWAVEIN, LPWAVEHDR header, UINT) {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    // Enter runs first, so the call is counted, and may be held, even after the device has
    // announced its close.
    if (Enter(lock, "Add") || Fake.Closed) return MMSYSERR_NODRIVER;
    if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
    ++Fake.Adds;
    header->dwFlags = (header->dwFlags | WHDR_INQUEUE) & ~WHDR_DONE;
    Fake.Queue.push_back(header);
    Fake.Changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeStart(HWAVEIN) {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    Enter(lock, "Start");
    Fake.Started = true;
    Fake.Changed.notify_all();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeReset(HWAVEIN) {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    Enter(lock, "Reset");
    // Lowered before the queue is emptied, so the delivery thread cannot fill a header that the
    // reset should return with zero bytes. ReturnOldest drops the lock, so the queue is tested
    // again after each header.
    Fake.Started = false;
    while (!Fake.Queue.empty()) ReturnOldest(lock, false);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeClose(HWAVEIN device) {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    Enter(lock, "Close");
    // As with the real API, headers still queued forbid the close; a reset has to return them
    // first.
    if (!Fake.Queue.empty()) return WAVERR_STILLPLAYING;
    if (Fake.RefuseClose) {
        ++Fake.RefusedCloses;
        Fake.Changed.notify_all();
        return MMSYSERR_ERROR;
    }
    ++Fake.Closes;
    const DWORD_PTR callback = Fake.Callback;
    const DWORD_PTR instance = Fake.Instance;
    Fake.Device = nullptr;
    // With the callback at zero, a later NotifyAsDriver reaches nobody.
    Fake.Callback = 0;
    Fake.Changed.notify_all();
    lock.unlock();
    Notify(WIM_CLOSE, nullptr, callback, instance, device);
    return MMSYSERR_NOERROR;
}

// A listing call: counted apart from the device's calls, and held while it is
// the blocking one. True when the system is to answer it.
bool EnterListing(const char* name) {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    ++Fake.ListingCalls;
    Fake.Changed.notify_all();
    HoldIfBlocking(lock, name);
    // Read after any hold, so a test may change ListedDevices while the call is blocked.
    return Fake.ListedDevices < 0;
}

UINT WINAPI FakeDeviceCount() {
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        // Stamped before EnterListing, so the start time is already known while the count is being
        // held.
        Fake.LastDeviceCount = GetTickCount64();
    }
    if (EnterListing("DeviceCount")) return waveInGetNumDevs();
    std::lock_guard<std::mutex> lock(Fake.Lock);
    return static_cast<UINT>(Fake.ListedDevices);
}

MMRESULT WINAPI FakeDeviceCaps(UINT_PTR device, LPWAVEINCAPSW caps, UINT size) {
    if (EnterListing("DeviceCaps")) return waveInGetDevCapsW(device, caps, size);
    *caps = WAVEINCAPSW{};
    wcscpy(caps->szPname, L"Fake device");
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI FakeMessage(HWAVEIN device, UINT message, DWORD_PTR first, DWORD_PTR second) {
    const bool system = EnterListing("Message");
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        if (Fake.NoEndpointIds) return MMSYSERR_NOTSUPPORTED;
    }
    return system ? waveInMessage(device, message, first, second) : MMSYSERR_NOTSUPPORTED;
}

// Filled by position, so the order must match the members of WaveInPort.
const WaveInPort FakeTable = {FakeOpen,  FakePrepare, FakeUnprepare,   FakeAdd,        FakeStart,
                              FakeReset, FakeClose,   FakeDeviceCount, FakeDeviceCaps, FakeMessage};

}  // namespace

void InstallFakeWaveIn() {
    // Joins a delivery thread left from an earlier install; assigning over a joinable std::thread
    // would end the process, and the old thread would see the state half reset.
    RemoveFakeWaveIn();
    {
        std::lock_guard<std::mutex> lock(Fake.Lock);
        Fake.Delivering = true;
        Fake.OpenResult = MMSYSERR_NOERROR;
        Fake.FailingCall.clear();
        Fake.BlockingCall.clear();
        Fake.Unblocked = false;
        Fake.RefuseClose = false;
        Fake.HoldAnalysis = Fake.Holding = false;
        Fake.ListedDevices = -1;
        Fake.NoEndpointIds = false;
        Fake.ListingCalls = 0;
        Fake.LastDeviceCount = 0;
        Fake.OpenAttempts.clear();
        Fake.OpenedDevices.clear();
        Fake.Opens = Fake.Closes = Fake.RefusedCloses = Fake.Adds = Fake.Calls = 0;
        Fake.Blocked = Fake.BlockReturned = false;
        Fake.Blocks.clear();
        Fake.Device = nullptr;
        Fake.Callback = Fake.Instance = 0;
        Fake.Started = Fake.Closed = false;
        Fake.Queue.clear();
        Fake.Buffers.clear();
    }
    UseCapturePort(FakeTable);
    // Must be true before the thread starts, or Deliver would return at once.
    DeliveryRuns.store(true);
    DeliveryThread = std::thread(Deliver);
}

void RemoveFakeWaveIn() {
    DeliveryRuns.store(false);
    // Do not hold Fake.Lock here: the thread may need it to finish its pass. The joinable test
    // lets this be called without an install or twice.
    if (DeliveryThread.joinable()) DeliveryThread.join();
    UseCapturePort(SystemWaveIn());
}

void AnnounceClose() {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    // Queue, Device and Callback stay as they were, so the program still has to reset and close;
    // only adding buffers fails from now on.
    Fake.Closed = true;
    Fake.Started = false;
    const DWORD_PTR callback = Fake.Callback;
    const DWORD_PTR instance = Fake.Instance;
    const HWAVEIN device = Fake.Device;
    lock.unlock();
    Notify(WIM_CLOSE, nullptr, callback, instance, device);
}

void Unblock() {
    std::lock_guard<std::mutex> lock(Fake.Lock);
    Fake.Unblocked = true;
    Fake.Changed.notify_all();
}

bool WaitForFake(const std::function<bool()>& condition, std::chrono::seconds timeout) {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    // The condition is tested again at each notification of Changed and once more at the deadline.
    // It runs under the lock, so it must read Fake directly and not call CommittedBuffers or
    // Unblock.
    return Fake.Changed.wait_for(lock, timeout, condition);
}

int32_t CommittedBuffers() {
    std::lock_guard<std::mutex> lock(Fake.Lock);
    int32_t committed = 0;
    for (void* buffer : Fake.Buffers) {
        MEMORY_BASIC_INFORMATION info{};
        // VirtualQuery examines the address without reading the memory, so buffers already
        // released can be asked about.
        if (VirtualQuery(buffer, &info, sizeof info) == sizeof info && info.State == MEM_COMMIT) ++committed;
    }
    return committed;
}

void NotifyAsDriver() {
    std::unique_lock<std::mutex> lock(Fake.Lock);
    const DWORD_PTR callback = Fake.Callback;
    const DWORD_PTR instance = Fake.Instance;
    const HWAVEIN device = Fake.Device;
    lock.unlock();
    Notify(WIM_DATA, nullptr, callback, instance, device);
}

namespace {

// The stand-in analysis: only when each buffer came.
class CBufferTimes final : public ISampleSink {
public:
    void Start() override {}
    bool AnalyseLatest() override { return false; }
    void Analyse(const int16_t*, int32_t) override {
        std::unique_lock<std::mutex> lock(Fake.Lock);
        Fake.Blocks.push_back(GetTickCount64());
        Fake.Holding = Fake.HoldAnalysis;
        Fake.Changed.notify_all();
        // Whoever lowers HoldAnalysis must also notify Changed, or the held block may sleep on.
        // The block is in Blocks before the wait, so a test can count it while it is held.
        Fake.Changed.wait(lock, [] { return !Fake.HoldAnalysis; });
        Fake.Holding = false;
    }
};

}  // namespace

// The output argument is ignored: this sink publishes no analysis results.
std::unique_ptr<ISampleSink> MakeSampleStream(CAnalysisOutput&) { return std::make_unique<CBufferTimes>(); }
