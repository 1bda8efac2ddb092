#pragma once
// The idle-time frame loop, shared by the analyser and the saver.

#include <cstdint>

// Runs until WM_QUIT; returns its wParam. The saver passes aboutAllowed = false.
// Each pass handles the messages waiting, runs one idle step, then sleeps until
// the next message or the frame-loop wake event (state/FrameLoopWake.h), or
// briefly while a frame or a lost device is to be tried again.
int32_t RunFrameLoop(bool aboutAllowed);
// A frame that could not be drawn, and a lost device, are tried again after
// this long: often enough to resume soon, seldom enough to cost nothing.
inline constexpr uint32_t FrameRetryMilliseconds = 50;
inline constexpr uint32_t WaitEndlessly = 0xFFFFFFFFu;   // INFINITE
// How long the loop sleeps after an idle step (retry: what that step
// returned) unless a message or the wake event comes first: not at all while
// work or a drawable frame is owed, FrameRetryMilliseconds while something is
// tried again that no event announces, otherwise endlessly.
uint32_t FrameLoopWaitMilliseconds(bool aboutAllowed, bool retry);
// Frame, resize or mode change, rebuild, About box, in that order. True when
// the frame step must be tried again with no event to announce it.
bool IdleStep(bool aboutAllowed);
