#pragma once
// The program's capture: the run whose thread runs (capture/run/CaptureRun.h), on
// which SuperviseCapture runs, and what is kept of the runs before it. Made by
// whoever opens capture, which owns it for as long as capture may run.
// Windows code only.
//
// Threads and order, field by field:
// - Current, Ended and Left: the main thread's alone, as is every member
//   function. Current is the run whose thread runs. Ended is the latest run
//   that ended, kept for its progress until the next start frees it. Left is
//   a run whose thread had to be left inside a driver call: never freed,
//   since that thread may still read it, and while it is there no run starts
//   again.
// - StopBegun: raised by the main thread (release) in Stop, right after the
//   run's CaptureClosing, lowered at the next start; read by any thread
//   (acquire), for those that watch a stop from outside
//   (capture/CaptureServiceProbe.h).
//
// Destroying the service stops a run still running, as Stop does.

#include "state/values/SourceChoice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CCaptureRun;

class CCaptureService {
public:
    CCaptureService();
    ~CCaptureService();
    CCaptureService(const CCaptureService&) = delete;
    CCaptureService& operator=(const CCaptureService&) = delete;

    // Starts the thread, capturing from choice. False when it already runs,
    // could not be made, or an earlier run had to be left (its thread may
    // still return from its driver call, and must find capture closing, as it
    // left it).
    bool Start(const SourceChoice& choice);
    bool Running() const { return Current != nullptr; }

    // Hands the running thread a new choice of source, which it opens at once
    // in place of the one it has. Nothing when no thread runs.
    void ChangeSource(const SourceChoice& choice);

    // The sources as the running thread listed them at its latest open; empty
    // when none runs or it has not listed yet. Never waits for a driver.
    std::vector<SourceChoice> ListedSources() const;

    // Gives source the identifier and name under which the running thread
    // found it, when it found it so and source is still what it was asked to
    // open. True when source changed.
    bool TakeFoundSource(SourceChoice& source);

    // Raises the run's CaptureClosing, wakes the thread and waits for it to
    // close its source and end, for as long as it runs the program's own code
    // and no longer than CaptureStopLimitMs once it is inside one driver call.
    // False when it had to be left inside such a call: its source then keeps
    // the device and everything the driver may use until the process ends,
    // and touches nothing once that call returns. Either way no thread runs as
    // far as the caller is concerned.
    bool Stop();

private:
    friend class CCaptureServiceProbe;

    // The running run, else the one left, else the latest that ended.
    const CCaptureRun* Latest() const;

    std::unique_ptr<CCaptureRun> Current;
    std::unique_ptr<CCaptureRun> Ended;
    CCaptureRun* Left = nullptr;
    std::atomic<int32_t> StopBegun{0};
};
