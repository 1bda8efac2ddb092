#pragma once
// A wave-in device of the tests' own, installed through UseCapturePort: it
// queues the headers it is given, hands them back filled (one every few
// milliseconds from a thread of its own) while it is told to deliver, and can
// be made to fail a call, announce its own close, or block a call until the
// test lets it go. The real analysis is replaced by a counter of the buffers
// it is given.

#include <windows.h>
#include <mmsystem.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Times are GetTickCount64, the supervisor's own clock, so that what a test
// compares was measured the way the supervisor measures it.
using FakeTicks = uint64_t;

struct FakeWaveIn {
    std::mutex Lock;
    std::condition_variable Changed;

    // What the test asks for.
    bool Delivering = true;
    MMRESULT OpenResult = MMSYSERR_NOERROR;
    std::string FailingCall;   // "Prepare", "Add" or "Unprepare": its next call fails
    std::string BlockingCall;  // "Reset", "DeviceCount", ...: does not return until Unblock
    bool Unblocked = false;
    bool RefuseClose = false;  // every close fails while it is set, as a driver's may
    bool HoldAnalysis = false;  // the next block stays in the analysis until this is lowered
    // The listing (DeviceCount, DeviceCaps, Message) answers as the system
    // does, or with this many devices when it is not negative; NoEndpointIds
    // makes every device's identifier unknown, so that its caps give its name.
    int32_t ListedDevices = -1;
    bool NoEndpointIds = false;
    bool Holding = false;       // a block is held there

    // What the capture thread did.
    std::vector<FakeTicks> OpenAttempts;
    std::vector<UINT> OpenedDevices;  // the device number of each open attempt
    int32_t Opens = 0;
    int32_t Closes = 0;
    int32_t RefusedCloses = 0;
    int32_t Adds = 0;
    int32_t Calls = 0;  // every call on a device, of any kind
    int32_t ListingCalls = 0;  // every listing call
    FakeTicks LastDeviceCount = 0;  // when the latest listing began
    bool Blocked = false;      // a call is held in BlockingCall
    bool BlockReturned = false;  // the held call has returned
    std::vector<FakeTicks> Blocks;  // each buffer the analysis was given

    // The device while it is open.
    HWAVEIN Device = nullptr;
    DWORD_PTR Callback = 0;
    DWORD_PTR Instance = 0;
    bool Started = false;
    std::deque<WAVEHDR*> Queue;
    std::vector<void*> Buffers;  // the data buffers prepared since the latest open
    bool Closed = false;  // announced its close on its own (AnnounceClose)
};

extern FakeWaveIn Fake;

// Installs the fake with its defaults and starts its delivering thread;
// RemoveFakeWaveIn stops that thread and puts the system's table back.
void InstallFakeWaveIn();
void RemoveFakeWaveIn();

// Sends WIM_CLOSE as a device does when it goes away under the program.
void AnnounceClose();

// Lets a call held by BlockingCall return.
void Unblock();

// Waits until condition (called with Fake.Lock held) is true, or the deadline.
bool WaitForFake(const std::function<bool()>& condition, std::chrono::seconds timeout = std::chrono::seconds(30));

// Buffers prepared since the latest open that are still committed memory.
int32_t CommittedBuffers();

// Calls the open device's notification, as its driver would, with WIM_DATA
// and no header: a target that is gone would be written through.
void NotifyAsDriver();
