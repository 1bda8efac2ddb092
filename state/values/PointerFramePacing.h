#pragma once
// When the pointer's moves are shown. A move draws no frame of its own: every
// frame draws the readout where the pointer is by then, so a move waits for
// the next frame of any kind. While live rows come (a frame every short
// buffer), that is the next live frame; when none is due, a frame for the
// moves alone comes one refresh interval after the first of them. A mouse that
// reports a thousand times a second so costs no more frames than the display
// draws anyway, or than a screen refreshes.
//
// Main thread only: the window procedure notes the moves, the frame loop's
// idle step the frames it presented and asks when the moves' frame is due.
// Times are of the steady clock, given by the caller.

#include <algorithm>
#include <chrono>

class CPointerFramePacing {
public:
    using Clock = std::chrono::steady_clock;
    // A 60 Hz screen's refresh interval: the longest a move waits when no live
    // frame is due.
    static constexpr Clock::duration RefreshInterval = std::chrono::microseconds(16667);
    // A live frame is due this long after the last one at the latest: a short
    // buffer's period (21.3 ms) and half of one, for the delivery's jitter (under
    // Wine a tenth of the gaps between live frames pass 30 ms).
    static constexpr Clock::duration LiveFrameDue = std::chrono::microseconds(32000);

    // A move (or the pointer's leaving) that the readout should show. The
    // first one since the last frame starts the wait.
    void NoteMove(Clock::time_point now) {
        if (Owed) return;
        Owed = true;
        FirstMove = now;
    }
    // A frame was presented: it showed every move before it. live: it was
    // drawn for a new live row.
    void NoteFrame(Clock::time_point now, bool live) {
        Owed = false;
        if (live) LastLiveFrame = now;
    }
    // A frame that will not come (nothing is shown) owes the moves nothing.
    void Forget() { Owed = false; }
    // Whether moves wait to be shown, and from when a frame for them alone is
    // due: a refresh interval after the first one, or, while live frames come,
    // once the next live frame is overdue.
    bool MovesOwed() const { return Owed; }
    Clock::time_point Due() const { return std::max(FirstMove + RefreshInterval, LastLiveFrame + LiveFrameDue); }

private:
    bool Owed = false;
    Clock::time_point FirstMove{};
    Clock::time_point LastLiveFrame{};
};
