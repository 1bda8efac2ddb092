#pragma once
// What the frames cost, counted for measuring: draw calls and presented frames.
// The counts are always kept; they are written out only when the environment
// variable VARNELSCOPE_FRAME_LOG names a file (a Windows path, under Wine for
// instance Z:/tmp/frames.log). Every presented frame then appends one line to
// it, "frame N draws D cache C live L rows R width W height H": frames presented
// so far, the draw calls of that frame, the strips drawn into the picture cache
// (render/device/PictureCache.h) since the frame before, whether the frame shows a new
// live row or oscilloscope trace (render/rows/LiveRow.h; 1 or 0), the history rows
// pushed since the frame before, and the size of the rectangle presented (the
// client area, or the live row's alone). Main thread only.
//
// Likewise VARNELSCOPE_TEXT_LOG: every presented frame appends one line with
// the overlay's lines of text that frame drew, "frame N" and each text after a
// tab, so that a test can read what a picture says.

#include <cstdint>
#include <string>

inline constexpr char FrameLogVariable[] = "VARNELSCOPE_FRAME_LOG";
inline constexpr char TextLogVariable[] = "VARNELSCOPE_TEXT_LOG";

void CountDraw();
// A strip drawn into the picture cache, between frames.
void CountCacheDraw();
// A new live row or oscilloscope trace taken for the next frame.
void CountLiveUpdate();
// A history row pushed for the next frame.
void CountHistoryRow();
// A line of the overlay's text drawn in the frame being composed.
void NoteFrameText(const std::string& text);
// The size of the rectangle the frame presents, given before CountPresent.
void NotePresentedArea(int32_t width, int32_t height);
// Called after each successful Present: counts the frame and writes its lines.
void CountPresent();

uint64_t PresentedFrames();
uint64_t DrawCalls();
