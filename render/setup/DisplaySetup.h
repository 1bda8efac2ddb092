#pragma once
// What the running program's settings and one window's sizes give the
// display's portable arithmetic: the one place in render/ that reads the
// settings from App for the rows, the frequency axis and the labels, so that
// render/core/, render/rows/ and render/overlay/ take plain arguments. Each
// call sets up the frame of the window whose display it is given. Main thread.

#include "render/core/FrequencyAxis.h"
#include "render/core/RowGeometry.h"
#include "render/overlay/Labels.h"
#include "render/rows/PeakTrace.h"
#include "render/setup/WindowDisplay.h"

#include <cstdint>

// Vertices of every row at the window's client width (VerticesPerRowFor).
int32_t VerticesPerRow(const WindowDisplay& window);

// The axis the window's rows are drawn on now.
FrequencyAxis CurrentFrequencyAxis(const WindowDisplay& window);

// The window's labels' setup now.
LabelSetup CurrentLabelSetup(const WindowDisplay& window);

// The settings and sizes a rebuild of the window's rows works with now, within
// their limits (BoundedSetup), in its History's current epoch.
RowSetup CurrentRowSetup(const WindowDisplay& window);

// What the peak trace's vertices stand for in the window now, and the trace chosen.
TraceBasis CurrentTraceBasis(const WindowDisplay& window);
// How fast the peak hold falls, in levels a second, on the level scale shown.
float TraceFallPerSecond();
// The level meter's floor in dBFS: the level scale's floor.
double CurrentMeterFloor();
