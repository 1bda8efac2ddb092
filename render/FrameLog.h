#pragma once
// What the frames cost, counted for measuring: draw calls and presented frames.
// The counts are always kept; they are written out only when the environment
// variable VARNELSCOPE_FRAME_LOG names a file (a Windows path, under Wine for
// instance Z:/tmp/frames.log). Every presented frame then appends one line to
// it, "frame N draws D cache C": frames presented so far, the draw calls of
// that frame, and the strips drawn into the picture cache (render/PictureCache.h)
// since the frame before. Main thread only.

#include <cstdint>

inline constexpr char FrameLogVariable[] = "VARNELSCOPE_FRAME_LOG";

void CountDraw();
// A strip drawn into the picture cache, between frames.
void CountCacheDraw();
// Called after each successful Present: counts the frame and writes its line.
void CountPresent();

uint64_t PresentedFrames();
uint64_t DrawCalls();
