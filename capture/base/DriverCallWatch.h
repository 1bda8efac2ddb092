#pragma once
// The driver call under way on one thread, wave-in or audio engine alike: while
// one lasts, the watch says since when, so that a stop can tell a driver that
// does not return from the program's own work. Each capture run holds its own
// (capture/run/CaptureRun.h) and its thread is the one watched. Windows code only.
//
// Other threads may make the same calls (a test's own thread, the enumerator's
// notification thread); their marks go to their own watch, or nowhere, so such
// a call can neither hide a run's blocked call from its stop nor pass for one.

#include <atomic>
#include <cstdint>

class CDriverCallWatch {
public:
    // GetTickCount64 at the start of the outermost call under way on the
    // watched thread, or 0 when none is. Written (release) by the marks on that
    // thread only; read by any thread (acquire).
    uint64_t StartedMs() const { return CallStartedMs.load(std::memory_order_acquire); }

private:
    friend class CDriverCallMark;
    std::atomic<uint64_t> CallStartedMs{0};
};

// Makes watch the one that the calling thread's marks go to, for as long as
// this lives (the capture thread's whole run); then the thread's earlier watch,
// if any, again. watch outlives it.
class CWatchedThread {
public:
    explicit CWatchedThread(CDriverCallWatch& watch);
    ~CWatchedThread();
    CWatchedThread(const CWatchedThread&) = delete;
    CWatchedThread& operator=(const CWatchedThread&) = delete;

private:
    CDriverCallWatch* const Outer;
};

// Marks one call as under way on the calling thread's watch for as long as it
// lasts; nothing on a thread without one. A call made inside another (a test's
// table calling through the watched one) keeps the outer call's start, and its
// end restores what it found.
class CDriverCallMark {
public:
    CDriverCallMark();
    ~CDriverCallMark();
    CDriverCallMark(const CDriverCallMark&) = delete;
    CDriverCallMark& operator=(const CDriverCallMark&) = delete;

private:
    CDriverCallWatch* const Watch;
    const uint64_t Found;
};
