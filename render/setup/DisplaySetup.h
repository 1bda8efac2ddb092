#pragma once
// What the running program's settings and sizes give the display's portable
// arithmetic: the one place in render/ that reads them from App for the rows,
// the frequency axis and the labels, so that render/core/, render/rows/ and
// render/overlay/ take plain arguments. Main thread.

#include "render/core/FrequencyAxis.h"
#include "render/core/RowGeometry.h"
#include "render/overlay/Labels.h"
#include "render/rows/PeakTrace.h"

#include <cstdint>

// Vertices of every row at the current client width (VerticesPerRowFor).
int32_t VerticesPerRow();

// The axis the rows are drawn on now.
FrequencyAxis CurrentFrequencyAxis();

// The labels' setup now.
LabelSetup CurrentLabelSetup();

// The settings and sizes a rebuild of the rows works with now, within their
// limits (BoundedSetup), in the rows' current epoch.
RowSetup CurrentRowSetup();

// What the peak trace's vertices stand for now, and the trace chosen.
TraceBasis CurrentTraceBasis();
// How fast the peak hold falls, in levels a second, on the level scale shown.
float TraceFallPerSecond();
// The level meter's floor in dBFS: the level scale's floor.
double CurrentMeterFloor();
