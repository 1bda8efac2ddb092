#pragma once
// The level meter as one renderer (render/renderer/Renderer.h) shows it: the bar at the
// client's right edge from the latest reading the frame loop took from the
// analysis output (state/AnalysisOutput.h), at text levels 0 and 1. The level
// line under the peak line reads the row scene's reading instead, the one
// taken with the newest history row. Main thread only.

#include "render/overlay/MeterLayout.h"
#include "state/AnalysisOutput.h"
#include "state/values/IntRect.h"

class CRenderer;
struct WindowDisplay;

class CMeterView {
public:
    // At the right edge of that window's client area, at its DPI.
    explicit CMeterView(const WindowDisplay& display) : Display(display) {}
    CMeterView(const CMeterView&) = delete;
    CMeterView& operator=(const CMeterView&) = delete;

    // The latest reading. True when the bar it gives owes a frame against the
    // bar on screen (MeterOwesFrame).
    bool Show(const MeterReading& now);
    // For a frame that presents only part of the client: the client pixels of
    // the bar that must be presented with it, where the bar changes; empty
    // when it owes nothing.
    IntRect OwedArea() const;
    // Inside the scene, over the rows, when the text level shows the bar: a
    // whole frame draws it from the latest reading; a partial frame does so
    // only where the bar owes a frame, and otherwise draws it as the screen
    // shows it, so that the back buffer goes on holding the screen's picture.
    // The bar is opaque: nothing under it needs restoring first.
    void Draw(CRenderer& renderer, bool wholeFrame);

private:
    MeterPicture PictureNow() const;

    const WindowDisplay& Display;
    MeterReading Shown;
    MeterPicture Drawn;   // the bar as the screen shows it
};
