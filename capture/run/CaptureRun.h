#pragma once
// One run of the capture thread, from OpenCapture to CloseCapture: everything
// that thread shares with the main thread, and the rules by which they share
// it. The sources are handed only the run's flags (capture/core/RunFlags.h), which
// is all they need of it. Windows code only.
//
// Lifetime: the main thread makes the run before the thread starts and keeps
// it after the thread has ended, until the next run is made, so that what the
// run did can still be read. A run whose thread had to be left inside a
// driver call is kept to the process's end: that thread may still read it.
//
// Threads and order, field by field:
// - CaptureClosing: raised once by the main thread (release) in RequestStop,
//   before the stop event is set, and never lowered. The capture thread and its
//   source read it (acquire) before each analysis and each re-queue: once it is
//   up no buffer is analysed or queued again.
// - The stop event (manual reset): set once by the main thread in RequestStop,
//   after CaptureClosing. The capture thread sleeps on it.
// - Abandoned: raised once by the main thread (release) in Abandon, when its stop
//   gives up waiting for a driver call that does not return. The capture thread
//   and its source read it (acquire) after every driver call and touch nothing
//   more once it is up.
// - Choice, under ChoiceLock: written by the main thread at construction (the
//   thread's start orders it before the thread's first read) and at each
//   ChangeChoice, which then sets the choice event (auto reset). The capture
//   thread copies it in TakeChoice, at its start and each time that event wakes it.
// - Listed, under ChoiceLock: written by the capture thread in PublishListing
//   after each listing, which it makes outside the lock; copied by the main
//   thread in ListedSources, which so never waits for a driver.
// - Asked and Found, under ChoiceLock: written by the capture thread in
//   PublishFound, which then wakes the frame loop; taken and cleared by the main
//   thread in TakeFound.
// - The devices event (auto reset): set by the system's notification thread
//   when a device comes, goes or changes (capture/engine/watch/DeviceChangeWatch.h); the
//   capture thread wakes on it and lists again. That thread touches nothing
//   else of the run.
// - The progress counters: written by the capture thread (relaxed), read by the
//   main thread as a snapshot in ReadProgress.
// - The driver-call watch: the capture thread's marks write it (release) around
//   each driver call, that thread being the one watched for the whole run
//   (capture/base/DriverCallWatch.h); the main thread reads it (acquire) while
//   its stop waits, to tell a call that does not return.
// - The thread handle: the main thread's alone.

#include "capture/run/CaptureProgress.h"
#include "capture/base/DriverCallWatch.h"
#include "capture/core/RunFlags.h"
#include "capture/base/KernelHandle.h"
#include "state/values/SourceChoice.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CCaptureRun : public CRunFlags {
public:
    // Main thread, before the thread starts.
    explicit CCaptureRun(const SourceChoice& choice);
    CCaptureRun(const CCaptureRun&) = delete;
    CCaptureRun& operator=(const CCaptureRun&) = delete;
    // Whether its events could be made; a run without them is not started.
    bool Ready() const;

    // Main thread.
    void ChangeChoice(const SourceChoice& choice);
    std::vector<SourceChoice> ListedSources() const;
    bool TakeFound(SourceChoice& source);
    // Raises CaptureClosing, then sets the stop event.
    void RequestStop();
    void AdoptThread(HANDLE thread) { Thread.reset(thread); }
    HANDLE ThreadHandle() const { return Thread.get(); }
    const CDriverCallWatch& DriverCalls() const { return DriverCallWatch; }

    // The capture thread.
    HANDLE StopHandle() const { return StopEvent.get(); }
    HANDLE ChoiceHandle() const { return ChoiceChanged.get(); }
    HANDLE DevicesHandle() const { return DevicesEvent.get(); }
    CDriverCallWatch& DriverCalls() { return DriverCallWatch; }
    SourceChoice TakeChoice() const;
    void PublishListing(std::vector<SourceChoice> listed);
    void PublishFound(const SourceChoice& asked, const SourceChoice& found);
    void CountOpen();
    void CountFailedOpen();
    void CountGiveUp();
    void CountSourceKept();
    void NoteDeviceOpen(bool open);

    // Main thread.
    CaptureProgress ReadProgress() const;

private:
    KernelHandle Thread;
    KernelHandle StopEvent;
    KernelHandle ChoiceChanged;
    KernelHandle DevicesEvent;
    CDriverCallWatch DriverCallWatch;

    mutable std::mutex ChoiceLock;
    SourceChoice Choice;
    std::vector<SourceChoice> Listed;
    SourceChoice Asked;
    SourceChoice Found;

    std::atomic<int32_t> Opens{0};
    std::atomic<int32_t> FailedOpens{0};
    std::atomic<int32_t> GiveUps{0};
    std::atomic<int32_t> DeviceOpen{0};
    std::atomic<int32_t> SourcesKept{0};
};
