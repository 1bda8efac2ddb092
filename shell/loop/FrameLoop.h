#pragma once
// The idle-time frame loop, shared by the analyser and the saver.

#include <cstdint>

// Whether an idle step opens the About box the user asked for. The analyser's
// frame loop opens it. A step under a modal loop leaves the request to the frame
// loop, since a second box would nest in the first; the saver has no About key
// and leaves nothing to open.
enum class AboutRequests { Open, Leave };

// Runs until WM_QUIT; returns its wParam. Each pass handles the messages waiting, runs one idle step, then sleeps until
// the next message or the frame-loop wake event (state/FrameLoopWake.h), or
// briefly while a frame or a lost device is to be tried again. While a frame
// for the pointer's moves is owed, messages wait for it: the sleep ends at
// that frame's time or the wake event.
int32_t RunFrameLoop(AboutRequests about);
// A frame that could not be drawn, and a lost device, are tried again after
// this long: often enough to resume soon, seldom enough to cost nothing.
inline constexpr uint32_t FrameRetryMilliseconds = 50;
inline constexpr uint32_t WaitEndlessly = 0xFFFFFFFFu;   // INFINITE
// How long the loop sleeps after an idle step (retry: what that step
// returned) unless a message or the wake event comes first: not at all while
// work or a drawable frame is owed, FrameRetryMilliseconds while something is
// tried again that no event announces, otherwise until the status line's
// count of seconds without sound would change, or endlessly.
uint32_t FrameLoopWaitMilliseconds(AboutRequests about, bool retry);
// Frame, resize or mode change, rebuild, About box, in that order. True when
// the frame step must be tried again with no event to announce it.
bool IdleStep(AboutRequests about);
