#pragma once
// What the frames cost and show, handed to an optional sink: a renderer
// (render/renderer/Renderer.h) with no sink counts and builds nothing. The program's
// sink is the frame log, made only when the environment names a file for it:
//
// VARNELSCOPE_FRAME_LOG names a file (a Windows path, under Wine for instance
// Z:/tmp/frames.log). Every presented frame then appends one line to it,
// "frame N draws D cache C live L rows R width W height H meter M at T":
// frames presented so far, the draw calls of that frame, the strips drawn into
// the picture cache (render/device/cache/PictureCache.h) since the frame before, whether the
// frame shows a new live row or oscilloscope trace (render/rows/LiveRow.h; 1 or 0), the
// history rows pushed since the frame before, the size of the rectangle
// presented (the client area, or the changed parts' alone), whether it shows
// the level meter's bar changed (1 or 0), and when it was presented, in
// milliseconds of the performance counter: two frames a millisecond apart
// come from one buffer.
//
// Likewise VARNELSCOPE_TEXT_LOG: every presented frame appends one line with
// the overlay's lines of text that frame drew, "frame N" and each text after a
// tab, so that a test can read what a picture says.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

inline constexpr char FrameLogVariable[] = "VARNELSCOPE_FRAME_LOG";
inline constexpr char TextLogVariable[] = "VARNELSCOPE_TEXT_LOG";

class IFrameSink {
public:
    virtual ~IFrameSink() = default;

    // A draw call of the frame being composed (or of a copy before its scene).
    virtual void Draw() = 0;
    // A strip drawn into the picture cache, between frames.
    virtual void CacheDraw() = 0;
    // A new live row or oscilloscope trace taken for the next frame.
    virtual void LiveUpdate() = 0;
    // A history row pushed for the next frame.
    virtual void HistoryRow() = 0;
    // The level meter's bar drawn changed in the frame being composed.
    virtual void MeterUpdate() = 0;
    // Whether the frame's texts are wanted; Text is called only then.
    virtual bool WantsText() const = 0;
    // A line of the overlay's text drawn in the frame being composed.
    virtual void Text(const std::string& text) = 0;
    // After each successful Present, with the size of the rectangle presented.
    virtual void Presented(int32_t width, int32_t height) = 0;
};

// An event handed to sink, where there is one: a renderer without a sink pays
// a test of the pointer and nothing more.
inline void Note(IFrameSink* sink, void (IFrameSink::*event)()) {
    if (sink) (sink->*event)();
}

// The frame log when either variable names a file (its files are opened at
// the first presented frame), null otherwise.
std::unique_ptr<IFrameSink> FrameLogFromEnvironment();
